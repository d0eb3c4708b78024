/*
 * Gives callers one shared AppSettings object, built on the first call and returned by reference,
 * so a change made through it is seen by later readers.
 */
#include "ui_text/AppSettings.h"

namespace ui_text {

AppSettings &appSettings()
{
    static AppSettings settings;
    return settings;
}

} // namespace ui_text
