// Writer of MiniNotice.txt, the notice ticker's script: DELAY, ORDER, COLOR and NOTICE calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace datagen {

struct NoticeColour {
    int slot;
    int r, g, b;
};

struct NoticeLine {
    int slot;              // colour slot
    std::string text;      // written between double quotes (bytes as given)
};

struct Notice {
    int kind;              // 0 waiting room, 1 battle
    std::vector<NoticeLine> lines;
};

struct NoticeScript {
    std::optional<int> delay = 3;      // seconds between notices; no DELAY call when empty
    std::optional<int> order;
    std::vector<NoticeColour> colours;
    std::vector<Notice> notices;
};

// The script text, one call per line (CR LF line ends).
std::string BuildNoticeScript(const NoticeScript& script);

// A small script for the demo data set: a few colours and notices of both kinds.
NoticeScript DemoNoticeScript();

}  // namespace datagen
