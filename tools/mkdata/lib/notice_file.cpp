/*
 * Turns a NoticeScript into text in a fixed order: delay, order, colours, then notices, with list
 * entries in the order given.
 */
#include "tools/mkdata/lib/notice_file.h"

namespace datagen {

std::string BuildNoticeScript(const NoticeScript& script)
{
    std::string text;
    // Presence is tested, not the value, so a delay of 0 still writes DELAY(0).
    if (script.delay) text += "DELAY(" + std::to_string(*script.delay) + ")\r\n";
    if (script.order) text += "ORDER(" + std::to_string(*script.order) + ")\r\n";
    for (const NoticeColour& c : script.colours)
        text += "COLOR(" + std::to_string(c.slot) + ", " + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " +
                std::to_string(c.b) + ")\r\n";
    for (const Notice& n : script.notices) {
        text += "NOTICE(" + std::to_string(n.kind);
        // Each line adds a slot and a quoted text to the same call, so two lines give NOTICE(0, 0,
        // "a", 1, "b").
        for (const NoticeLine& line : n.lines) text += ", " + std::to_string(line.slot) + ", \"" + line.text + "\"";
        text += ")\r\n";
    }
    return text;
}

NoticeScript DemoNoticeScript()
{
    NoticeScript s;
    s.delay = 30;
    s.colours = {{0, 255, 255, 0}, {1, 120, 220, 255}, {2, 255, 120, 120}};
    s.notices = {
        {0, {{0, "[Notice] Welcome to the demo server."}, {1, "Type /ex NAME to ignore a player."}}},
        {0, {{2, "[Notice] Items are half price this week, in the demo only."}}},
        {1, {{0, "[Notice] Good luck, and mind the wind."}}},
    };
    return s;
}

}  // namespace datagen
