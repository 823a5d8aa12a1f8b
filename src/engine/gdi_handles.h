// Ownership helpers for the drawing surface: an object created here is deleted, and a
// selection made here is undone, on every return path.
#pragma once

#include "platform/win.h"

namespace kvx {

class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(HGDIOBJ h) : h_(h) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() { reset(); }
    void reset(HGDIOBJ h = nullptr) {
        if (h_) win::DeleteObject(h_);
        h_ = h;
    }
    HGDIOBJ get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HGDIOBJ h_ = nullptr;
};

// Selects objects into a DC and selects the previous ones back, last first, when it goes out
// of scope (so a pen and a brush selected through one Selection are both undone). Declare it
// after the GdiObjects it selects, so that the selections end first.
class Selection {
public:
    Selection() = default;
    Selection(HDC dc, HGDIOBJ obj) { select(dc, obj); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() { release(); }
    void select(HDC dc, HGDIOBJ obj) {
        if (!obj || count_ == kSlots) return;
        HGDIOBJ prev = win::SelectObject(dc, obj);
        if (!prev) return;
        dc_ = dc;
        prev_[count_++] = prev;
    }
    void release() {
        while (count_ > 0) win::SelectObject(dc_, prev_[--count_]);
        dc_ = nullptr;
    }

private:
    static constexpr int kSlots = 8;
    HDC dc_ = nullptr;
    HGDIOBJ prev_[kSlots] = {};
    int count_ = 0;
};

// A memory metafile that is deleted unless released to a new owner.
class MetaFile {
public:
    explicit MetaFile(HMETAFILE mf = nullptr) : mf_(mf) {}
    MetaFile(const MetaFile&) = delete;
    MetaFile& operator=(const MetaFile&) = delete;
    ~MetaFile() {
        if (mf_) win::DeleteMetaFile(mf_);
    }
    HMETAFILE get() const { return mf_; }
    HMETAFILE release() {
        HMETAFILE mf = mf_;
        mf_ = nullptr;
        return mf;
    }

private:
    HMETAFILE mf_;
};

}  // namespace kvx
