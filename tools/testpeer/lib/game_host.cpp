/*
 * Runs the game server over sockets: one thread accepts connections and each connection has a
 * reader thread of its own. A reader decodes a frame, then takes m_lock and passes it to m_server,
 * whose answers come back through Send to the connections' sockets. That lock guards the server
 * and the connection table together, so frames are handled one at a time. When a reader ends it
 * marks its connection done, and a later Adopt or Stop joins the thread and frees the connection.
 */
#include "tools/testpeer/lib/game_host.h"

#include <cstdio>

#include "client/net/message_ids.h"
#include "tools/testpeer/lib/client_frame.h"

namespace gamepeer {

namespace {

constexpr int kIdleMs = 60000;        // a read waits this long before looking again (silence never ends a
                                      // connection), a frame's body as long after its length; Stop wakes it
constexpr int kAcceptSliceMs = 200;

std::string Describe(std::uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", id);
    return std::string(text) + " " + MessageName(id);
}

}  // namespace

bool IsLoginRoad(std::uint16_t id)
{
    return id == C_LGIN_CHECK || id == C_LGIN_LOGIN2 || id == C_LGIN_KILL || id == C_LGIN_NICKNAME || id == C_WAIT_LOGIN;
}

// Login frames other than C_LGIN_CHECK go through the cipher's AcceptLogin, which yields the login
// id, and `plain` is then the body as it came. Other frames are unscrambled by ClientBody, and an
// empty `error` is what counts as success.
bool ReadGameFrame(PeerConnection& connection, const PeerFrame& frame, ClientFrame& out, std::string& error)
{
    out.id = frame.id;
    out.wire = frame.body;
    out.loginId.clear();
    if (IsLoginRoad(frame.id) && frame.id != C_LGIN_CHECK) {
        LoginFields fields;
        std::size_t used = 0;
        const LoginKind kind = frame.id == C_WAIT_LOGIN ? LoginKind::GameLogin : LoginKind::Login;
        if (!connection.Cipher().AcceptLogin(kind, frame.id == C_LGIN_NICKNAME, frame.body.data(), frame.body.size(),
                                             fields, used, error))
            return false;
        out.plain = frame.body;
        out.loginId = fields.id;
        return true;
    }
    bool enciphered = false;
    error = ClientBody(connection, frame, out.plain, enciphered);
    return error.empty();
}

GameHost::Connection::Connection(GameClientId id, std::string name, std::unique_ptr<PeerConnection> peer, LogSink log,
                                 const ItemDeal& deal)
    : id(id), name(std::move(name)), peer(std::move(peer)), session{*this->peer, this->name, 0, std::move(log), {}, deal}
{
}

GameHost::GameHost(const GameOptions& options, bool frameChecks, LogSink log, bool trace)
    : m_bFrameChecks(frameChecks), m_bTrace(trace), m_log(std::move(log)), m_deal(options.Deal()), m_server(options, *this)
{
}

GameHost::~GameHost() { Stop(); }

void GameHost::Emit(const std::string& line)
{
    // The log has its own lock because lines come from several threads, some holding m_lock and
    // some not.
    std::lock_guard lock(m_logLock);
    if (m_log) m_log(line);
}

bool GameHost::Start(std::uint16_t port)
{
    if (!m_listener.Listen(port)) return false;
    // Set before the thread starts, or AcceptLoop could see false and end at once.
    m_bRunning = true;
    Emit("listen game " + std::to_string(m_listener.Port()));
    m_acceptor = std::thread(&GameHost::AcceptLoop, this);
    return true;
}

void GameHost::AcceptLoop()
{
    while (m_bRunning) {
        auto peer = std::make_unique<PeerConnection>(m_bFrameChecks);
        if (!m_listener.Accept(peer->Socket(), kAcceptSliceMs)) continue;
        Adopt(std::move(peer));
    }
}

void GameHost::Adopt(std::unique_ptr<PeerConnection> peer)
{
    // Comes before the lock below because Reap takes m_lock itself.
    Reap();
    std::lock_guard lock(m_lock);
    const GameClientId id = m_nextId++;
    auto connection = std::make_unique<Connection>(id, "c" + std::to_string(id), std::move(peer),
                                                   [this](const std::string& line) { Emit(line); }, m_deal);
    Connection& c = *connection;
    // The server and the table know the connection before its reader starts, so answers to the
    // first frame find their socket.
    m_server.Connect(c.id, c.name);
    Emit("accept " + c.name);
    m_connections[c.id] = std::move(connection);
    m_bRunning = true;
    c.reader = std::thread(&GameHost::ReadLoop, this, std::ref(c));
}

void GameHost::ReadLoop(Connection& c)
{
    while (true) {
        PeerFrame frame;
        std::string error;
        const PeerConnection::Read r = c.peer->ReadFrame(kIdleMs, frame, error);
        if (r == PeerConnection::Read::TimedOut && m_bRunning) continue;
        if (r == PeerConnection::Read::Frame) {
            ClientFrame read;
            if (ReadGameFrame(*c.peer, frame, read, error)) {
                // Held until the frame is fully handled, so the replies and state changes of two
                // clients never mix.
                std::lock_guard lock(m_lock);
                if (m_bTrace) Emit("recv " + c.name + " " + Describe(frame.id) + " [" + HexBytes(frame.body) + "]");
                // The session handles a login frame first, then the server receives it as well.
                if (IsLoginRoad(frame.id)) AnswerFrame(c.session, frame);
                m_server.Receive(c.id, read);
                m_changed.notify_all();
                continue;
            }
            // A frame that can't be read ends the connection: control falls through to the break
            // below.
            error = Describe(frame.id) + ": " + error;
        }
        if (!error.empty()) Emit("refused " + c.name + ": " + error);
        break;
    }
    c.peer->Close();
    // The server forgets the client and `done` is set under one lock; from then on Send skips this
    // connection and Reap may take it.
    std::lock_guard lock(m_lock);
    m_server.Disconnect(c.id);
    c.done = true;
    m_changed.notify_all();
}

// Takes no lock, since calls into m_server are made with m_lock already held. Frames for an
// unknown or finished client are dropped.
void GameHost::Send(GameClientId client, std::uint16_t id, const Body& body)
{
    const auto it = m_connections.find(client);
    if (it == m_connections.end() || it->second->done) return;
    if (m_bTrace) Emit("sent " + it->second->name + " " + Describe(id));
    it->second->peer->WriteFrame(id, body);
}

void GameHost::Reap()
{
    // Finished connections are moved out under the lock but joined after it is released. The join
    // must come before the vector dies, as destroying a joinable std::thread ends the program.
    std::vector<std::unique_ptr<Connection>> finished;
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if (it->second->done) {
                finished.push_back(std::move(it->second));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : finished)
        if (c->reader.joinable()) c->reader.join();
}

// Can be called again, as the destructor does after an explicit Stop: the joinable checks skip
// threads already joined.
void GameHost::Stop()
{
    m_bRunning = false;
    if (m_acceptor.joinable()) m_acceptor.join();   // within one accept slice; the listener is its alone
    m_listener.Close();
    // The threads are only collected under the lock and joined outside it, because each reader
    // needs m_lock for its Disconnect and would otherwise deadlock with this one.
    std::vector<std::thread*> readers;
    {
        std::lock_guard lock(m_lock);
        for (auto& [id, c] : m_connections) {
            c->peer->Close();
            readers.push_back(&c->reader);
        }
    }
    for (std::thread* reader : readers)
        if (reader->joinable()) reader->join();
    std::lock_guard lock(m_lock);
    m_connections.clear();
}

int GameHost::FinishedGames() const
{
    std::lock_guard lock(m_lock);
    return m_server.FinishedGames();
}

// Waits until the server's total of finished games, not the number of new ones, reaches `games`. A
// negative timeout waits without limit; otherwise the answer is false if the total is still too
// low when time runs out. Readers wake the wait after each handled frame and each disconnect.
bool GameHost::WaitForGames(int games, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    const auto done = [&] { return m_server.FinishedGames() >= games; };
    if (timeoutMs < 0) {
        m_changed.wait(lock, done);
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

}  // namespace gamepeer
