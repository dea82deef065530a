/*
 * ws_console.h: the frame of the stand-alone server <Service>Console. It listens on one address
 * (127.0.0.1 unless another is set), speaks HTTPS when a certificate is set, and serves requests
 * on a bounded pool of threads, each request's database work on a connection of its own.
 *
 * A connection gets a thread only once its first bytes have arrived: until then one watcher
 * thread holds it, so that connections that send nothing cost no thread and never delay the
 * others. A request must then arrive whole, and its answer be taken, within
 * QUILLET_REQUEST_TIMEOUT. At most QUILLET_MAX_CONNECTIONS connections are open at once; more
 * wait in the system's backlog.
 *
 * SIGTERM or SIGINT stops the server: it stops accepting at once (within a second), closes the
 * connections that have sent nothing, and lets the requests in flight finish, for at most
 * QUILLET_STOP_TIMEOUT seconds. The settings are described in ws_server.h.
 */
#ifndef WS_CONSOLE_H
#define WS_CONSOLE_H

#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#ifdef WITH_OPENSSL
#include <openssl/err.h>
#include <openssl/ssl.h>
#endif

#include "ws_server.h"

inline volatile sig_atomic_t ws_stop_requested = 0;

inline void ws_request_stop(int)
{
    ws_stop_requested = 1;
}

/* The port the listening socket really has (differs from the asked one for port 0). */
inline int ws_bound_port(SOAP_SOCKET socket, int asked)
{
    struct sockaddr_storage address;
    socklen_t length = sizeof(address);
    if (getsockname(socket, (struct sockaddr *)&address, &length) != 0)
        return asked;
    if (address.ss_family == AF_INET)
        return ntohs(((struct sockaddr_in *)&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(((struct sockaddr_in6 *)&address)->sin6_port);
    return asked;
}

/* Runs body on a new thread with SIGTERM and SIGINT blocked: the signals reach the thread that
   accepts. */
template <typename Body>
std::thread ws_start_thread(Body body)
{
    sigset_t stop, previous;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, &previous);
    std::thread thread(body);
    pthread_sigmask(SIG_SETMASK, &previous, NULL);
    return thread;
}

/* The open connections, at most limit at a time. */
class ws_connection_count
{
public:
    explicit ws_connection_count(long limit) : m_limit(limit) {}

    /* Waits for room for one more connection; false when a stop came first. */
    bool reserve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_open >= m_limit)
        {
            if (ws_stop_requested)
                return false;
            m_room.wait_for(lock, std::chrono::milliseconds(200));
        }
        m_open++;
        return true;
    }

    /* Gives back the room of a connection that was not opened. */
    void unreserve()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open--;
        m_room.notify_one();
    }

    /* Closes the connection of request and frees its context. */
    void release(struct soap *request)
    {
        soap_destroy(request);
        soap_end(request);
        soap_force_closesock(request);
        soap_free(request);
        unreserve();
    }

private:
    const long m_limit;
    long m_open = 0;
    std::mutex m_mutex;
    std::condition_variable m_room;
};

/* The threads that serve requests, and the connections with a request that wait for one. */
class ws_worker_pool
{
public:
    ws_worker_pool(const ws_settings &settings, bool tls, ws_connection_count &connections)
        : m_settings(settings), m_tls(tls), m_connections(connections)
    {
    }

    void start()
    {
        for (long i = 0; i < m_settings.threads; i++)
            m_threads.push_back(ws_start_thread([this] { work(); }));
        m_running = m_threads.size();
    }

    void add(struct soap *request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(request);
        m_ready.notify_one();
    }

    /* Serves what is queued and running to its end, for at most seconds. true when every thread
       ended in time; the others are left to the end of the process. */
    bool finish(long seconds)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closing = true;
        m_ready.notify_all();
        const bool ended = m_ended.wait_for(lock, std::chrono::seconds(seconds),
                                            [this] { return m_running == 0; });
        lock.unlock();
        for (size_t i = 0; i < m_threads.size(); i++)
        {
            if (ended)
                m_threads[i].join();
            else
                m_threads[i].detach();
        }
        return ended;
    }

    size_t unfinished()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.size() + m_busy;
    }

private:
    void work()
    {
        for (;;)
        {
            struct soap *request;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_queue.empty() || m_closing; });
                if (m_queue.empty())
                {
                    if (--m_running == 0)
                        m_ended.notify_all();
                    return;
                }
                request = m_queue.front();
                m_queue.pop_front();
                m_busy++;
            }
            serve(request);
            m_connections.release(request);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_busy--;
        }
    }

    void serve(struct soap *request)
    {
#ifdef WITH_OPENSSL
        if (m_tls && soap_ssl_accept(request) != SOAP_OK)
        {
            const char *reason = *soap_faultstring(request);
            ws_log(ws_begin_request(), std::string("no TLS connection with ") + request->host +
                                           ": " + (reason != NULL ? reason : "failed"));
            return;
        }
#else
        (void)m_tls;
#endif
        ws_serve_request(request, m_settings);
    }

    const ws_settings &m_settings;
    const bool m_tls;
    ws_connection_count &m_connections;
    std::mutex m_mutex;
    std::condition_variable m_ready; /* a connection is queued, or the pool closes */
    std::condition_variable m_ended; /* the last thread ended */
    std::deque<struct soap *> m_queue;
    std::vector<std::thread> m_threads;
    size_t m_running = 0; /* threads that have not ended */
    size_t m_busy = 0;    /* threads serving a connection */
    bool m_closing = false;
};

/* The accepted connections that have sent nothing yet, watched by one thread: a connection goes
   to the pool when its first bytes arrive, and is closed when none came within the request
   timeout or the server stops. */
class ws_waiting_connections
{
public:
    ws_waiting_connections(const ws_settings &settings, ws_worker_pool &pool,
                           ws_connection_count &connections)
        : m_timeout(settings.request_timeout), m_pool(pool), m_connections(connections)
    {
        if (pipe(m_wake) != 0)
            m_wake[0] = m_wake[1] = -1;
    }

    ~ws_waiting_connections()
    {
        if (m_wake[0] >= 0)
        {
            close(m_wake[0]);
            close(m_wake[1]);
        }
    }

    void start() { m_thread = ws_start_thread([this] { watch(); }); }

    void add(struct soap *request)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_added.push_back({request, std::chrono::steady_clock::now()});
        }
        wake();
    }

    /* Closes every connection that is still waiting and ends the thread. */
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        wake();
        m_thread.join();
    }

private:
    struct waiting
    {
        struct soap *request;
        std::chrono::steady_clock::time_point since;
    };

    void wake()
    {
        const char byte = 0;
        if (m_wake[1] >= 0 && write(m_wake[1], &byte, 1) < 0)
        {
            /* the pipe is full: the thread is awake anyway */
        }
    }

    void watch()
    {
        std::vector<waiting> watched;
        std::vector<struct pollfd> sockets;
        for (;;)
        {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                watched.insert(watched.end(), m_added.begin(), m_added.end());
                m_added.clear();
                if (m_stopping)
                    break;
            }
            sockets.assign(1, {m_wake[0], POLLIN, 0});
            for (size_t i = 0; i < watched.size(); i++)
                sockets.push_back({watched[i].request->socket, POLLIN, 0});
            if (poll(sockets.data(), sockets.size(), 1000) < 0 && errno != EINTR)
                break;
            if (sockets[0].revents != 0)
            {
                char drain[64];
                if (read(m_wake[0], drain, sizeof(drain)) < 0)
                {
                    /* nothing to drain */
                }
            }
            const auto now = std::chrono::steady_clock::now();
            std::vector<waiting> still;
            for (size_t i = 0; i < watched.size(); i++)
            {
                if (sockets[i + 1].revents != 0)
                    m_pool.add(watched[i].request);
                else if (now - watched[i].since >= std::chrono::seconds(m_timeout))
                    m_connections.release(watched[i].request);
                else
                    still.push_back(watched[i]);
            }
            watched.swap(still);
        }
        for (size_t i = 0; i < watched.size(); i++)
            m_connections.release(watched[i].request);
    }

    const long m_timeout;
    ws_worker_pool &m_pool;
    ws_connection_count &m_connections;
    int m_wake[2];
    std::mutex m_mutex;
    std::vector<waiting> m_added;
    bool m_stopping = false;
    std::thread m_thread;
};

/* HTTPS with the certificate and key of the settings; false with the reason in error. */
inline bool ws_use_tls(struct soap *soap, const ws_settings &settings, std::string *error)
{
#ifdef WITH_OPENSSL
    soap_ssl_init();
    if (soap_ssl_server_context(soap, SOAP_SSL_NO_AUTHENTICATION | SOAP_TLSv1_2 | SOAP_TLSv1_3,
                                NULL, NULL, NULL, NULL, NULL, NULL, NULL) != SOAP_OK ||
        soap->ctx == NULL)
    {
        *error = "TLS cannot be set up";
        return false;
    }
    if (SSL_CTX_use_certificate_chain_file(soap->ctx, settings.tls_cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(soap->ctx, settings.tls_key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(soap->ctx) != 1)
    {
        char reason[256];
        ERR_error_string_n(ERR_get_error(), reason, sizeof(reason));
        *error = "the certificate QUILLET_TLS_CERT (" + settings.tls_cert +
                 ") or the key QUILLET_TLS_KEY cannot be used: " + reason;
        return false;
    }
    return true;
#else
    (void)soap;
    (void)settings;
    *error = "this server was built without TLS (gSOAP's libgsoapssl++, -DWITH_OPENSSL)";
    return false;
#endif
}

/* The server: arguments [port [address]] override QUILLET_PORT and QUILLET_LISTEN_ADDRESS;
   default_port is the service's port. Returns the exit code: 0 after a stop, 1 when the server
   cannot listen, 2 for wrong arguments or settings. */
inline int ws_console_main(int argc, char **argv, const char *service, long default_port)
{
    ws_settings settings;
    std::string error;
    if (!ws_read_settings(&settings, &error))
    {
        fprintf(stderr, "%s: %s\n", service, error.c_str());
        return 2;
    }
    long port = settings.port >= 0 ? settings.port : default_port;
    if (argc > 3 || (argc > 1 && !ws_whole_number(argv[1], 0, 65535, &port)))
    {
        fprintf(stderr, "usage: %s [port [address]] (port: a number from 0 to 65535)\n", argv[0]);
        return 2;
    }
    if (argc > 2)
        settings.listen_address = argv[2];

    signal(SIGPIPE, SIG_IGN);
    struct sigaction stop;
    memset(&stop, 0, sizeof(stop));
    stop.sa_handler = ws_request_stop; /* no SA_RESTART: a blocked accept returns at once */
    sigaction(SIGINT, &stop, NULL);
    sigaction(SIGTERM, &stop, NULL);

    struct soap soap;
    /* strings travel as UTF-8, byte for byte as the database holds them */
    soap_init1(&soap, SOAP_C_UTFSTRING);
    ws_prepare(&soap, settings);
    soap.authrealm = service;
    soap.bind_flags = SO_REUSEADDR;
    soap.accept_timeout = -500000; /* microseconds: a stop is seen within half a second */
    const bool tls = !settings.tls_cert.empty();
    if (tls && !ws_use_tls(&soap, settings, &error))
    {
        fprintf(stderr, "%s: %s\n", service, error.c_str());
        soap_done(&soap);
        return 2;
    }
    SOAP_SOCKET listener = soap_bind(&soap, settings.listen_address.c_str(), (int)port, 100);
    if (!soap_valid_socket(listener))
    {
        fprintf(stderr, "%s: cannot listen on %s port %ld: ", service,
                settings.listen_address.c_str(), port);
        soap_print_fault(&soap, stderr);
        soap_done(&soap);
        return 1;
    }
    printf("%s: listening on port %d\n", service, ws_bound_port(listener, (int)port));
    fflush(stdout);
    fprintf(stderr,
            "%s: serving on %s with %ld threads; HTTP authentication %s, TLS %s, read-only %s\n",
            service, settings.listen_address.c_str(), settings.threads,
            settings.http_user.empty() ? "off" : "on", tls ? "on" : "off",
            settings.read_only ? "on" : "off");

    ws_connection_count connections(settings.max_connections);
    ws_worker_pool pool(settings, tls, connections);
    ws_waiting_connections waiting(settings, pool, connections);
    pool.start();
    waiting.start();
    while (!ws_stop_requested && connections.reserve())
    {
        SOAP_SOCKET client = SOAP_INVALID_SOCKET;
        while (!ws_stop_requested && !soap_valid_socket(client))
        {
            client = soap_accept(&soap);
            /* a second without a connection (errnum 0), a signal, or a failed accept */
            if (!soap_valid_socket(client) && !ws_stop_requested && soap.errnum != 0 &&
                soap.errnum != EINTR)
                soap_print_fault(&soap, stderr);
        }
        struct soap *request = soap_valid_socket(client) ? soap_copy(&soap) : NULL;
        if (request == NULL)
        {
            if (soap_valid_socket(client))
                soap_force_closesock(&soap);
            connections.unreserve();
            continue;
        }
        soap.socket = SOAP_INVALID_SOCKET; /* the connection belongs to the copy now */
        waiting.add(request);
    }
    soap_closesocket(soap.master);
    soap.master = SOAP_INVALID_SOCKET;
    fprintf(stderr, "%s: stopping\n", service);
    waiting.stop();
    if (!pool.finish(settings.stop_timeout))
    {
        fprintf(stderr, "%s: stopped with %zu requests unfinished after %ld s\n", service,
                pool.unfinished(), settings.stop_timeout);
        fflush(stderr);
        _exit(1);
    }
    soap_destroy(&soap);
    soap_end(&soap);
    soap_done(&soap);
    fprintf(stderr, "%s: stopped\n", service);
    return 0;
}

#endif /* WS_CONSOLE_H */
