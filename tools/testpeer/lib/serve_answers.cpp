/*
 * Offers a client's frame to the registered answers in the order they were registered and stops at
 * the first that takes it; answers send their replies through ServeSession::Reply, which also logs
 * them.
 */
#include "tools/testpeer/lib/serve_answers.h"

#include <cstdio>

#include "client/net/message_ids.h"

bool ServeSession::Reply(std::uint16_t id, const std::vector<std::uint8_t>& body)
{
    const bool sent = connection.WriteFrame(id, body);
    char text[8];
    std::snprintf(text, sizeof text, "%04X", id);
    // A reply that could not be sent is logged as well, with a note at its end.
    if (log) log("sent " + name + " " + text + " " + MessageName(id) + (sent ? "" : " (connection gone)"));
    return sent;
}

std::vector<ServeAnswer>& ServeAnswers()
{
    static std::vector<ServeAnswer> answers;
    return answers;
}

bool AnswerFrame(ServeSession& session, const PeerFrame& frame)
{
    for (const ServeAnswer answer : ServeAnswers())
        if (answer(session, frame)) return true;
    return false;
}
