// Starting other programs: a program file with its arguments (never through a shell), and web links in
// the desktop's browser through xdg-open, for http and https addresses only. Started programs run on
// their own; their standard output goes nowhere, since the program's own standard output carries the
// event lines that tests read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Starts `program` (a path) with `args` (argv[1..]). False with `error` set when it cannot be started.
bool StartProcess(const std::string& program, const std::vector<std::string>& args, std::string* error);

// Collects the exit of started programs that have ended (the window does this as it pumps events).
void ReapStartedProcesses();

// Whether the address may be opened: http:// or https:// (either case), no blanks or control bytes.
bool IsOpenableLink(std::string_view url);
// Opens the address in the browser when IsOpenableLink; every address asked for is recorded. False when
// refused or when the opener could not be started.
bool OpenLink(std::string_view url);

// Tests and the headless mode: links are recorded but not handed to the opener while opening is off.
void EnableLinkOpening(bool enabled);
// The program that opens links (default "xdg-open", found on PATH); it gets the address as its one
// argument.
void SetLinkOpener(const std::string& program);
std::vector<std::string> RequestedLinks();
void ClearRequestedLinks();

}  // namespace platform
