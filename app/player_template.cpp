/*
 * Maps the run type and frame settings to one player dialog template. It first rules out every
 * borderless case, then picks by sizing border, system menu and the two boxes.
 */
#include "app/player_template.h"

#include "project/project_options.h"

PlayerTemplate ChoosePlayerTemplate(RunType runType, const WindowFrameOptions& o) {
    if (runType == RunType::ScreenSaver) return PlayerTemplate::Borderless;
    // Any window mode other than Standard, including an unknown value, gives a borderless window.
    if (o.windowMode != static_cast<int>(WindowMode::Standard)) return PlayerTemplate::Borderless;
    if (o.sizeMode == static_cast<int>(SizeMode::FullScreen)) return PlayerTemplate::Borderless;
    if (!o.titleBar) return PlayerTemplate::Borderless;

    const bool both = o.minimizeBox && o.maximizeBox;
    const bool minOnly = o.minimizeBox && !o.maximizeBox;
    const bool maxOnly = !o.minimizeBox && o.maximizeBox;
    if (o.resizable) {
        // A missing system menu outranks the boxes: resizable with both boxes but no system menu
        // gives SizingNoSystemMenu.
        if (!o.systemMenu) return PlayerTemplate::SizingNoSystemMenu;
        if (both) return PlayerTemplate::SizingMinMax;
        if (minOnly) return PlayerTemplate::SizingMin;
        if (maxOnly) return PlayerTemplate::SizingMax;
        return PlayerTemplate::Sizing;
    }
    if (!o.systemMenu) return PlayerTemplate::FixedNoSystemMenu;
    if (both) return PlayerTemplate::FixedMinMax;
    if (minOnly) return PlayerTemplate::FixedMin;
    if (maxOnly) return PlayerTemplate::FixedMax;
    return PlayerTemplate::Fixed;
}
