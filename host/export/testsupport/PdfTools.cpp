/*
 * Examines PDF files by running command-line tools and by reading their content streams directly.
 * RunTool starts a program and collects its standard output and exit code; the info, text and
 * rendering helpers build on it, the last reading its result from an image file instead.
 * PdfDrawingWords needs no tool: it scans the raw bytes for compressed streams and inflates them
 * with zlib. Failures show up as empty or partial results, not as exceptions thrown here.
 */
#include "host/export/testsupport/PdfTools.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace exportfixture {
ToolOutput RunTool(const std::vector<std::string>& argv) {
    ToolOutput result;
    if (argv.empty())
        return result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, after which both original
    // descriptors are surplus in the child. Its standard error is left alone.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // The argument array must end in a null pointer. Its other entries borrow the strings of argv,
    // which outlive the spawn call.
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to be closed before reading, or read would never
    // report the end of the output.
    close(pipeEnds[1]);
    if (spawned == 0) {
        std::array<char, 4096> buffer;
        ssize_t n = 0;
        // The pipe is drained before waitpid: a child that writes more than the pipe holds would
        // block and never exit.
        while ((n = read(pipeEnds[0], buffer.data(), buffer.size())) > 0)
            result.out.append(buffer.data(), static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    if (spawned != 0)
        return result;
    int status = 0;
    // Only a normal exit sets the code; a child ended by a signal leaves the default in place.
    if (waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

std::string PdfInfoField(const std::string& pdfPath, const std::string& field) {
    const ToolOutput info = RunTool({"pdfinfo", pdfPath});
    if (info.exitCode != 0)
        return std::string();
    std::istringstream lines(info.out);
    std::string line;
    const std::string key = field + ":";
    while (std::getline(lines, line)) {
        // The key must stand at the start of the line. For the field "Pages", the line "Pages:
        // 3" gives "3".
        if (line.rfind(key, 0) != 0)
            continue;
        const size_t value = line.find_first_not_of(' ', key.size());
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return std::string();
}

std::string PdfText(const std::string& pdfPath, int page) {
    std::vector<std::string> argv{"pdftotext", "-layout"};
    if (page > 0) {
        argv.insert(argv.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
    }
    // The dash sends the text to standard output, where RunTool collects it.
    argv.insert(argv.end(), {pdfPath, "-"});
    return RunTool(argv).out;
}

int32_t RenderedPdfPage::GreyAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return -1;
    return grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

RenderedPdfPage RenderPdfPage(const std::string& pdfPath, int page, int dotsPerInch, const std::string& folder) {
    RenderedPdfPage image;
    const std::string prefix = folder + "/rendered-page-" + std::to_string(page);
    // With -singlefile the tool adds no page number to the name, so the result is exactly the
    // prefix plus ".pgm".
    const ToolOutput run = RunTool({"pdftoppm", "-gray", "-r", std::to_string(dotsPerInch), "-f", std::to_string(page),
                                    "-l", std::to_string(page), "-singlefile", pdfPath, prefix});
    if (run.exitCode != 0)
        return image;
    std::ifstream in(prefix + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would
    // swallow pixels whose values happen to be whitespace codes, such as 10 or 32.
    in.get();
    if (!in || magic != "P5" || width <= 0 || height <= 0 || maxValue != 255)
        return image;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    if (in.gcount() != static_cast<std::streamsize>(pixels.size()))
        return image;
    image.width = width;
    image.height = height;
    image.grey = std::move(pixels);
    return image;
}

namespace {
std::string Inflated(const std::string& compressed) {
    std::string out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    std::array<char, 16384> buffer;
    int status = Z_OK;
    // Runs until the stream ends, the input runs out or the data proves bad; what was inflated by
    // then is kept. Bytes after the stream's end, such as the line break before "endstream", are
    // ignored.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - z.avail_out);
    }
    inflateEnd(&z);
    return out;
}
}  // namespace

std::vector<std::string> PdfDrawingWords(const std::string& pdfPath) {
    std::ifstream in(pdfPath, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    // The search also hits the tail of "endstream", which the check below skips; 6 is the length
    // of the keyword.
    for (size_t at = file.find("stream"); at != std::string::npos; at = file.find("stream", at + 6)) {
        if (at >= 3 && file.compare(at - 3, 3, "end") == 0)
            continue;
        // The stream's dictionary lies between its object's start and the keyword.
        const size_t object = file.rfind(" obj", at);
        const std::string dictionary = file.substr(object == std::string::npos ? 0 : object, at - object);
        size_t data = at + 6;
        if (data < file.size() && file[data] == '\r')
            ++data;
        if (data < file.size() && file[data] == '\n')
            ++data;
        const size_t end = file.find("endstream", data);
        if (end == std::string::npos)
            break;
        // Passes over streams that are not Flate-compressed, and images and font programs, whose
        // bytes would split into meaningless words.
        if (dictionary.find("/FlateDecode") == std::string::npos || dictionary.find("/Image") != std::string::npos ||
            dictionary.find("/Length1") != std::string::npos || dictionary.find("/FontFile") != std::string::npos ||
            dictionary.find("/Subtype /Type1C") != std::string::npos ||
            dictionary.find("/Subtype /CIDFontType0C") != std::string::npos)
            continue;
        const std::string content = Inflated(file.substr(data, end - data));
        // Character maps are readable text too, but can only be recognised once inflated.
        if (content.find("begincmap") != std::string::npos)
            continue;
        std::istringstream split(content);
        // Operands and operators become separate words in file order: "0 0 10 20 re" adds five.
        for (std::string word; split >> word;)
            words.push_back(word);
    }
    return words;
}
}  // namespace exportfixture
