// wenlex_drive [--data DIR] SCRIPT: loads the input-method library with its key handlers and
// dictionaries, initialises it from DIR (the folder that holds wenlex/), switches it on and runs SCRIPT
// (see script.h). Exit code 0 when every expectation held, 1 when one failed, 2 on bad use.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "ime/keys/key_beep.h"
#include "ime/wenlex.h"
#include "tools/wenlex_drive/script.h"

int main(int argc, char** argv)
{
    std::string data;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) data = argv[++i];
        else if (scriptPath.empty() && arg.rfind("--", 0) != 0) scriptPath = arg;
        else {
            std::cerr << "usage: wenlex_drive [--data DIR] SCRIPT\n";
            return 2;
        }
    }
    if (scriptPath.empty()) {
        std::cerr << "usage: wenlex_drive [--data DIR] SCRIPT\n";
        return 2;
    }
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << "cannot read " << scriptPath << '\n';
        return 2;
    }
    if (!data.empty()) {
        std::error_code error;
        std::filesystem::current_path(data, error);
        if (error) {
            std::cerr << "cannot enter " << data << '\n';
            return 2;
        }
    }
    TavKEY_Set_Beep_Hook(wenlexdrive::CountBeep);
    RuKEY_Set_Beep_Hook(wenlexdrive::CountBeep);
    Wenlex_Set_Beep_Hook(wenlexdrive::CountBeep);
    if (Wenlex_Init(1) != 1) {
        std::cerr << "the input-method library did not start: wenlex/ime.fnt is missing or incomplete\n";
        return 2;
    }
    Wenlex_Set_On_Off(1);
    const bool ok = wenlexdrive::RunScript(script, std::cerr);
    std::cout << (ok ? "ok" : "failed") << std::endl;
    return ok ? 0 : 1;
}
