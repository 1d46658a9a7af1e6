// The galley template of the footwear: its committed file as the host and the plug-in see it.

#include "tools/karn-sample-doc/GalleyTemplate.h"

#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"

#include <gtest/gtest.h>

namespace galleytemplatetest {

namespace {

class GalleyTemplateSample : public sampletest::SampleLayoutFixture {};

// One galley text frame on "Text" of the template's three layers, typed over P-1001.
TEST_F(GalleyTemplateSample, ItsOneFrameOnTextHoldsTheTagsOfP1001)
{
    const UIDRef document = open(karnsample::kGalleyTemplateFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    EXPECT_EQ(dumpWithMasters(document),
              "layers: Text, Images, Prices\n"
              "spread 0\n"
              "page 0 \"1\" single master=A-Master size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "  Text: text [36 48 202.43 128] columns=1 gutter=12 inset=0,0,0,0 story text=\"<KARNREF A=\"A-Name\" "
              "C=\"EN\" O=\"P-1001\" OT=\"Product\" W=\"Main\"/>\\rArticle <KARNREF A=\"A-ArticleNo\" C=\"EN\" \" "
              "data=FT2\n"
              "master A-Master\n"
              "master page 0 single master=none size=595.28x841.89 margins=36,48,36,48 columns=3\n");
}

}  // namespace

}  // namespace galleytemplatetest
