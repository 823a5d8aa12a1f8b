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

// Selects objects into a DC and, when it goes out of scope, selects back what the DC had
// before, one object of each kind (pen, brush, font, ...).
// Declare it after the GdiObjects it selects, so that the selection ends first.
class Selection {
public:
    Selection() = default;
    Selection(HDC dc, HGDIOBJ obj) { select(dc, obj); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() { release(); }
    void select(HDC dc, HGDIOBJ obj) {
        if (!obj) return;
        const DWORD type = win::GetObjectType(obj);
        HGDIOBJ prev = win::SelectObject(dc, obj);
        if (!prev) return;
        dc_ = dc;
        for (Saved& s : saved_)
            if (s.type == type) return;  // the DC's own object of this kind is already kept
        for (Saved& s : saved_)
            if (s.type == 0) {
                s = {type, prev};
                return;
            }
    }
    void release() {
        if (dc_)
            for (Saved& s : saved_)
                if (s.type != 0) win::SelectObject(dc_, s.prev);
        dc_ = nullptr;
        for (Saved& s : saved_) s = {};
    }

private:
    struct Saved {
        DWORD type = 0;
        HGDIOBJ prev = nullptr;
    };
    HDC dc_ = nullptr;
    Saved saved_[4];  // pen, brush, font, bitmap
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
