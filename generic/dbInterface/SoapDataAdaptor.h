#pragma once

// The bridge from the program's own values to the generated request records for one server
// call. Generated records own nothing they point to: the adaptor that builds a record keeps
// every UTF-8 text and nested record it points to, and frees all of it, record last, when it
// is destroyed after the call. The source value is only referred to: it must stay unchanged
// and in place while the adaptor lives.
//
// SoapDataAdaptor: one value to one record, built on first read.
// SoapArrayHolder: a list of values to a list of record copies (their pointers still point
// into the adaptors, so the copies are valid exactly as long as the holder).
// SoapPointerArrayHolder: a list of values to the addresses of the adaptors' records.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class Own, class Soap>
class SoapDataAdaptor {
public:
    explicit SoapDataAdaptor(const Own& source) : fSource(source) {}
    SoapDataAdaptor(const SoapDataAdaptor&) = delete;
    SoapDataAdaptor& operator=(const SoapDataAdaptor&) = delete;
    // The concrete adaptor's members go first; the record is deleted after them.
    virtual ~SoapDataAdaptor() = default;

    // The record, built the first time it is read.
    Soap* getData() {
        if (!fData) fData = buildData();
        return fData.get();
    }

protected:
    // A new record filled from the source and the adaptor's own members.
    virtual std::unique_ptr<Soap> buildData() = 0;

    const Own& fSource;

private:
    std::unique_ptr<Soap> fData;
};

// Deletes the adaptors from the last to the first.
template <class Own, class Soap>
class SoapAdaptorList {
public:
    using Adaptor = SoapDataAdaptor<Own, Soap>;

    SoapAdaptorList() = default;
    SoapAdaptorList(const SoapAdaptorList&) = delete;
    SoapAdaptorList& operator=(const SoapAdaptorList&) = delete;
    ~SoapAdaptorList() { clear(); }

    void reserve(std::size_t count) { fAdaptors.reserve(count); }
    void add(std::unique_ptr<Adaptor> adaptor) { fAdaptors.push_back(std::move(adaptor)); }
    void clear() {
        while (!fAdaptors.empty()) fAdaptors.pop_back();
    }
    std::size_t size() const { return fAdaptors.size(); }
    bool empty() const { return fAdaptors.empty(); }
    Adaptor& operator[](std::size_t index) { return *fAdaptors[index]; }

private:
    std::vector<std::unique_ptr<Adaptor>> fAdaptors;
};

template <class Own, class Soap>
class SoapArrayHolder {
public:
    SoapArrayHolder() = default;
    SoapArrayHolder(const SoapArrayHolder&) = delete;
    SoapArrayHolder& operator=(const SoapArrayHolder&) = delete;
    // The adaptors, from last to first, then the copies.
    virtual ~SoapArrayHolder() { fAdaptors.clear(); }

    // Copies of the records in adaptor order, made on the first read that finds adaptors.
    const std::vector<Soap>& getVector() {
        if (fRecords.empty() && !fAdaptors.empty()) {
            fRecords.reserve(fAdaptors.size());
            for (std::size_t i = 0; i < fAdaptors.size(); ++i) fRecords.push_back(*fAdaptors[i].getData());
        }
        return fRecords;
    }

protected:
    std::vector<Soap> fRecords;
    SoapAdaptorList<Own, Soap> fAdaptors;
};

template <class Own, class Soap>
class SoapPointerArrayHolder {
public:
    SoapPointerArrayHolder() = default;
    SoapPointerArrayHolder(const SoapPointerArrayHolder&) = delete;
    SoapPointerArrayHolder& operator=(const SoapPointerArrayHolder&) = delete;
    virtual ~SoapPointerArrayHolder() { fAdaptors.clear(); }

    // The addresses of the adaptors' records in adaptor order, collected on the first read
    // that finds adaptors.
    const std::vector<Soap*>& getVector() {
        if (fRecords.empty() && !fAdaptors.empty()) {
            fRecords.reserve(fAdaptors.size());
            for (std::size_t i = 0; i < fAdaptors.size(); ++i) fRecords.push_back(fAdaptors[i].getData());
        }
        return fRecords;
    }

protected:
    std::vector<Soap*> fRecords;
    SoapAdaptorList<Own, Soap> fAdaptors;
};
