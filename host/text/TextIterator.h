#pragma once

#include "host/core/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextChars.h"

#include <algorithm>

// Walks a story's characters, one code point at a time, from an index; it holds a
// reference to the story. Its position stays between 0 and the story's length (the end).
class TextIterator {
public:
    TextIterator() = default;
    TextIterator(const ITextModel* model, TextIndex position) : fModel(model) {
        if (model)
            model->AddRef();
        SetPosition(position);
    }
    TextIterator(const TextIterator& other) : TextIterator(other.fModel.get(), other.fPosition) {}
    TextIterator& operator=(const TextIterator& other) {
        TextIterator copy(other);
        std::swap(fModel, copy.fModel);
        std::swap(fPosition, copy.fPosition);
        return *this;
    }

    bool IsNull() const { return !fModel; }
    TextIndex Position() const { return fPosition; }
    void SetPosition(TextIndex position) {
        fPosition = fModel ? std::clamp<TextIndex>(position, 0, fModel->TotalLength()) : 0;
    }
    bool IsAtEnd() const { return !fModel || fPosition >= fModel->TotalLength(); }
    // The character at the position; 0 at the end.
    UTF32TextChar operator*() const { return fModel ? fModel->GetChar(fPosition) : 0; }
    TextIterator& operator++() {
        SetPosition(fPosition + 1);
        return *this;
    }
    TextIterator& operator--() {
        SetPosition(fPosition - 1);
        return *this;
    }
    TextIterator& operator+=(int32_t delta) {
        SetPosition(fPosition + delta);
        return *this;
    }

private:
    InterfacePtr<const ITextModel> fModel;
    TextIndex fPosition = 0;
};
