// A login body the client sent (digest and enciphered block), checked as the server reads it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"
#include "tools/testpeer/lib/peer_connection.h"

// Checks that `frame` is message `id` holding a login of these fields (the 36-byte block with a new
// name) and returns the bytes after the login.
inline std::vector<std::uint8_t> CheckLoginFrame(PeerConnection& peer, const std::optional<PeerFrame>& frame,
                                                 std::uint16_t id, const char* loginId, const char* password,
                                                 const char* newName = nullptr)
{
    if (!frame) {
        ADD_FAILURE() << "no " << MessageName(id) << " came";
        return {};
    }
    EXPECT_EQ(frame->id, id) << MessageName(frame->id);
    LoginFields fields;
    std::size_t used = 0;
    std::string error;
    const LoginKind kind = id == C_WAIT_LOGIN ? LoginKind::GameLogin : LoginKind::Login;
    if (!peer.Cipher().AcceptLogin(kind, newName != nullptr, frame->body.data(), frame->body.size(), fields, used,
                                   error)) {
        ADD_FAILURE() << error;
        return {};
    }
    EXPECT_EQ(fields.id, loginId);
    EXPECT_EQ(fields.password, password);
    if (newName) {
        EXPECT_EQ(fields.newName, newName);
    }
    return std::vector<std::uint8_t>(frame->body.begin() + static_cast<std::ptrdiff_t>(used), frame->body.end());
}
