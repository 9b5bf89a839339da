// Message bodies as scenario scripts write them: a list of fields, each "kind:value".
//
//   u8:N u16:N u32:N         unsigned numbers, big-endian (decimal or 0x hexadecimal)
//   i8:N i16:N i32:N         signed numbers
//   hex:00A1FF               bytes as they stand
//   text:abc                 the text's bytes, no terminator
//   textN:abc                a fixed field of N bytes (text12, text20, ...), zero-padded
//   blanksN:abc              a fixed field of N bytes, padded with blanks
//   zeros:N                  N zero bytes
//   login:ID:PASSWORD        (expect only) a login body: its digest is checked and its enciphered
//   login:ID:PASSWORD:NEW      id/password block (with the new name) deciphered and compared
//   game-login:ID:PASSWORD   (expect only) the same for the game server's login
//   ...                      (expect only, last) any further bytes
//
// Texts may be quoted ("a b") and use the escapes \xNN, \n, \t, \\ and \".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/net/packet_cipher.h"

struct LoginPattern {
    LoginKind kind = LoginKind::Login;
    std::string id;
    std::string password;
    std::optional<std::string> newName;
};

struct BodyPattern {
    std::optional<LoginPattern> login;       // leads the body when present
    std::vector<std::uint8_t> bytes;      // the fields after it
    bool anyRest = false;
};

// Splits a script line into words; double quotes keep blanks inside a word (they stay in it).
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// The fields of words[first..]; `forExpect` allows login fields and "...".
bool ParseBodyPattern(const std::vector<std::string>& words, std::size_t first, bool forExpect, BodyPattern& out,
                   std::string& error);
