#pragma once

#include <thread>

// Loads the system's font configuration on a thread of its own while Qt connects to the
// display. Qt's font database then finds it loaded instead of parsing some thirty XML
// files on the GUI thread before the first window can show. Where Qt's fonts do not come
// from fontconfig (Windows, macOS) it does nothing.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread thread_;
};
