#include "gui/shell/FontWarmUp.h"

#ifdef KINETRA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

std::thread load_font_configuration()
{
#ifdef KINETRA_HAVE_FONTCONFIG
    // FcInit is thread-safe and loads the configuration once; Qt's own call finds it done.
    return std::thread([] { FcInit(); });
#else
    return {};
#endif
}

} // namespace

FontWarmUp::FontWarmUp() : thread_(load_font_configuration()) {}

FontWarmUp::~FontWarmUp()
{
    if (thread_.joinable())
        thread_.join();
}
