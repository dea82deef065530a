// A TCP relay on 127.0.0.1 in front of a test server. Closing it drops every relayed connection
// at once, which a client sees exactly as a server that went away; freezing it keeps them open
// and relays nothing more.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillet::test {

class TcpForwarder {
public:
    TcpForwarder(const std::string& targetHost, int targetPort);
    ~TcpForwarder();
    TcpForwarder(const TcpForwarder&) = delete;
    TcpForwarder& operator=(const TcpForwarder&) = delete;

    int port() const { return m_port; }
    // Stops accepting and cuts every open connection.
    void close();
    // Stops relaying, the connections left open: a client sees a server that no longer answers
    // (a frozen process, a full disk, a lock), not one that went away.
    void freeze() { m_frozen = true; }

private:
    void acceptLoop();
    void relay(int client, int server);

    std::string m_targetHost;
    int m_targetPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_frozen{false};
    std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};

}  // namespace quillet::test
