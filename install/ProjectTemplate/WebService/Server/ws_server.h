/*
 * ws_server.h: how the web service's two servers, <Service>Console and <Service>CGI, answer a
 * request, and their settings from the environment (the database's are in ws_database.h).
 *
 *   QUILLET_LISTEN_ADDRESS   console: the address it listens on; 127.0.0.1 when unset (0.0.0.0
 *                            or :: for every address)
 *   QUILLET_PORT             console: the port when none is given on the command line
 *   QUILLET_HTTP_USER        console: HTTP basic authentication; with both set every request
 *   QUILLET_HTTP_PASSWORD    must carry this user and password (the CGI server leaves
 *                            authentication to its web server)
 *   QUILLET_TLS_CERT         console: HTTPS with this certificate (PEM, the chain after it)
 *   QUILLET_TLS_KEY          and its private key (PEM, without a pass phrase)
 *   QUILLET_READ_ONLY        1 (or yes, true): only the operations that read are answered
 *   QUILLET_READ_ONLY_ALLOW  custom functions that only read, by name, separated by commas:
 *                            the read-only switch lets them through too
 *   QUILLET_THREADS          console: requests served at the same time (16)
 *   QUILLET_MAX_CONNECTIONS  console: connections open at the same time (256); more wait in
 *                            the system's backlog
 *   QUILLET_REQUEST_TIMEOUT  seconds a client has to send its whole request, and to take the
 *                            whole answer (30)
 *   QUILLET_MAX_REQUEST_BYTES  the largest request (16777216, 16 MB)
 *   QUILLET_STOP_TIMEOUT     console: seconds that requests in flight get to finish after
 *                            SIGTERM or SIGINT (30)
 *   QUILLET_DB_CONNECT_TIMEOUT    seconds a database connect may take (10)
 *   QUILLET_DB_STATEMENT_TIMEOUT  seconds a database statement may run (30; 0: no limit)
 *
 * The read-only switch tells a write by the name of the request's operation (the first element
 * in the SOAP body): the generated reads Get<Module>List and Get<Module> (listed in
 * ws_read_operations.h, which each generation writes) and the custom functions named in
 * QUILLET_READ_ONLY_ALLOW are answered; every other operation (Insert<Module>, Update<Module>,
 * Delete<Module>, every other custom function) is refused with a Client fault.
 */
#ifndef WS_SERVER_H
#define WS_SERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "ws_database.h"
#include "ws_read_operations.h"

struct ws_settings
{
    std::string listen_address = "127.0.0.1";
    long port = -1; /* -1: none set in the environment */
    std::string http_user;
    std::string http_password;
    std::string tls_cert;
    std::string tls_key;
    bool read_only = false;
    std::vector<std::string> read_only_allow;
    long threads = 16;
    long max_connections = 256;
    long request_timeout = 30;
    long max_request_bytes = 16L * 1024 * 1024;
    long stop_timeout = 30;
    long db_connect_timeout = 10;
    long db_statement_timeout = 30;
    long row_cap = 0;
};

/* Reads the whole number setting name (from low to high) into value when it is set; false with
   the reason in error when it is not such a number. */
inline bool ws_number_setting(const char *name, long low, long high, long *value,
                              std::string *error)
{
    const char *text = getenv(name);
    if (text == NULL || *text == '\0')
        return true;
    if (ws_whole_number(text, low, high, value))
        return true;
    *error = std::string(name) + " is not a whole number from " + std::to_string(low) + " to " +
             std::to_string(high) + ": " + text;
    return false;
}

/* Reads a switch (1, yes, true, on / 0, no, false, off); false with the reason in error. */
inline bool ws_switch_setting(const char *name, bool *value, std::string *error)
{
    const char *text = getenv(name);
    if (text == NULL || *text == '\0')
        return true;
    static const char *const on[] = {"1", "yes", "true", "on"};
    static const char *const off[] = {"0", "no", "false", "off"};
    for (size_t i = 0; i < 4; i++)
    {
        if (strcasecmp(text, on[i]) == 0)
        {
            *value = true;
            return true;
        }
        if (strcasecmp(text, off[i]) == 0)
        {
            *value = false;
            return true;
        }
    }
    *error = std::string(name) + " is neither 1 nor 0: " + text;
    return false;
}

/* The items of a comma-separated list, blanks around them dropped. */
inline std::vector<std::string> ws_list_setting(const char *name)
{
    std::vector<std::string> items;
    const std::string text = ws_environment(name, "");
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(start, end - start);
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        if (!item.empty())
            items.push_back(item);
        start = end + 1;
    }
    return items;
}

/* The settings of the environment; false, with the reason in error, when one is unusable. */
inline bool ws_read_settings(ws_settings *settings, std::string *error)
{
    settings->listen_address = ws_environment("QUILLET_LISTEN_ADDRESS", "127.0.0.1");
    if (settings->listen_address.empty())
        settings->listen_address = "127.0.0.1";
    settings->http_user = ws_environment("QUILLET_HTTP_USER", "");
    settings->http_password = ws_environment("QUILLET_HTTP_PASSWORD", "");
    settings->tls_cert = ws_environment("QUILLET_TLS_CERT", "");
    settings->tls_key = ws_environment("QUILLET_TLS_KEY", "");
    settings->read_only_allow = ws_list_setting("QUILLET_READ_ONLY_ALLOW");
    if (settings->http_user.empty() != settings->http_password.empty())
    {
        *error = "QUILLET_HTTP_USER and QUILLET_HTTP_PASSWORD are set together or not at all";
        return false;
    }
    if (settings->tls_cert.empty() != settings->tls_key.empty())
    {
        *error = "QUILLET_TLS_CERT and QUILLET_TLS_KEY are set together or not at all";
        return false;
    }
    return ws_number_setting("QUILLET_PORT", 0, 65535, &settings->port, error) &&
           ws_switch_setting("QUILLET_READ_ONLY", &settings->read_only, error) &&
           ws_number_setting("QUILLET_THREADS", 1, 1024, &settings->threads, error) &&
           ws_number_setting("QUILLET_MAX_CONNECTIONS", 1, 65535, &settings->max_connections,
                             error) &&
           ws_number_setting("QUILLET_REQUEST_TIMEOUT", 1, 86400, &settings->request_timeout,
                             error) &&
           ws_number_setting("QUILLET_MAX_REQUEST_BYTES", 1024, 2147483647L,
                             &settings->max_request_bytes, error) &&
           ws_number_setting("QUILLET_STOP_TIMEOUT", 0, 86400, &settings->stop_timeout, error) &&
           ws_number_setting("QUILLET_DB_CONNECT_TIMEOUT", 1, 86400,
                             &settings->db_connect_timeout, error) &&
           ws_number_setting("QUILLET_DB_STATEMENT_TIMEOUT", 0, 86400,
                             &settings->db_statement_timeout, error) &&
           ws_number_setting("QUILLET_ROW_CAP", 0, 2147483647L, &settings->row_cap, error);
}

/* The settings every request of this process is served with (set once, before serving). */
inline const ws_settings *&ws_active_settings()
{
    static const ws_settings *settings = NULL;
    return settings;
}

/* ---- HTTP ----------------------------------------------------------------------------------*/

/* Whether given equals expected, in a time that depends on expected's length only: how long the
   comparison takes tells nothing about how much of a guess was right. */
inline bool ws_same_secret(const char *given, const std::string &expected)
{
    const size_t length = given != NULL ? strlen(given) : 0;
    unsigned char difference = length != expected.size() || given == NULL ? 1 : 0;
    for (size_t i = 0; i < expected.size(); i++)
        difference |= (unsigned char)(expected[i] ^ (i < length ? given[i] : 0));
    return difference == 0;
}

/* Whether the calling thread's request carried the user and password of the settings. */
inline thread_local bool ws_current_authorized = true;

inline int (*&ws_gsoap_parse())(struct soap *)
{
    static int (*parse)(struct soap *) = NULL;
    return parse;
}

inline int (*&ws_gsoap_parse_header())(struct soap *, const char *, const char *)
{
    static int (*parse_header)(struct soap *, const char *, const char *) = NULL;
    return parse_header;
}

/* The bytes of the request's body that are still to come, when its length is known: gSOAP reads
   on past the Content-Length until the client closes or the time is up, so a request whose XML
   stops early would only be answered after the timeout. */
inline thread_local bool ws_body_limited = false;
inline thread_local ULONG64 ws_body_left = 0;
/* The bytes of the request read so far, and whether they passed the size limit. */
inline thread_local ULONG64 ws_received = 0;
inline thread_local bool ws_over_limit = false;

inline size_t (*&ws_gsoap_receive())(struct soap *, char *, size_t)
{
    static size_t (*receive)(struct soap *, char *, size_t) = NULL;
    return receive;
}

/* gSOAP's reads, which end at the end of the body, and at the size limit however the request
   comes (a length, chunks, or neither). */
inline size_t ws_receive(struct soap *soap, char *buffer, size_t length)
{
    if (ws_over_limit)
        return 0;
    if (ws_body_limited)
    {
        if (ws_body_left == 0)
            return 0;
        if (length > ws_body_left)
            length = (size_t)ws_body_left;
    }
    const size_t got = ws_gsoap_receive()(soap, buffer, length);
    if (ws_body_limited)
        ws_body_left -= got;
    ws_received += got;
    if (soap->recv_maxlength != 0 && ws_received > soap->recv_maxlength)
    {
        ws_over_limit = true;
        return 0;
    }
    return got;
}

/* After gSOAP has read the HTTP header: a request longer than the limit is refused before its
   body is read; the body's end is noted; the authentication is checked (a request that fails it
   is still read to its end, so that the refusal reaches the client before the connection
   closes). */
inline int ws_parse_http(struct soap *soap)
{
    const int result = ws_gsoap_parse()(soap);
    if (result != SOAP_OK)
        return result;
    if (soap->recv_maxlength != 0 && soap->length > soap->recv_maxlength)
        return soap->error = 413;
    if (soap->length > 0 && (soap->imode & SOAP_IO) != SOAP_IO_CHUNK)
    {
        const ULONG64 buffered = soap->buflen - soap->bufidx;
        ws_body_limited = true;
        ws_body_left = soap->length > buffered ? soap->length - buffered : 0;
    }
    const ws_settings *settings = ws_active_settings();
    if (settings != NULL && !settings->http_user.empty())
    {
        /* both are compared whatever the first gives */
        const bool user = ws_same_secret(soap->userid, settings->http_user);
        const bool password = ws_same_secret(soap->passwd, settings->http_password);
        ws_current_authorized = user && password;
    }
    return result;
}

/* Each line of the HTTP header: a compressed request is refused (gzip bombs). */
inline int ws_parse_http_header(struct soap *soap, const char *key, const char *value)
{
    if (soap_tag_cmp(key, "Content-Encoding") == 0 && soap_tag_cmp(value, "identity") != 0)
        return soap->error = 415;
    return ws_gsoap_parse_header()(soap, key, value);
}

/* Gives soap the settings' limits and the checks of the HTTP header. */
inline void ws_prepare(struct soap *soap, const ws_settings &settings)
{
    ws_active_settings() = &settings;
    soap->recv_timeout = (int)settings.request_timeout;
    soap->send_timeout = (int)settings.request_timeout;
    soap->transfer_timeout = (int)settings.request_timeout;
    soap->recv_maxlength = (ULONG64)settings.max_request_bytes;
    if (ws_gsoap_parse() == NULL)
    {
        ws_gsoap_parse() = soap->fparse;
        ws_gsoap_parse_header() = soap->fparsehdr;
        ws_gsoap_receive() = soap->frecv;
    }
    soap->fparse = ws_parse_http;
    soap->fparsehdr = ws_parse_http_header;
    soap->frecv = ws_receive;
    SAConnection::setTimeouts((int)settings.db_connect_timeout,
                              (int)settings.db_statement_timeout);
}

/* ---- Serving a request -----------------------------------------------------------------------*/

/* The local name of the body's first element with every "-" back as "_", as the C name of its
   operation has it ("ns1:GetOrder-DetailsList" gives "GetOrder_DetailsList"). */
inline std::string ws_operation_name(const char *tag)
{
    const char *colon = strrchr(tag, ':');
    std::string name = colon != NULL ? colon + 1 : tag;
    for (size_t i = 0; i < name.size(); i++)
        if (name[i] == '-')
            name[i] = '_';
    return name;
}

/* Whether the read-only switch lets the operation through. */
inline bool ws_reads_only(const std::string &operation, const ws_settings &settings)
{
    for (size_t i = 0; ws_read_operations[i] != NULL; i++)
        if (operation == ws_read_operations[i])
            return true;
    for (size_t i = 0; i < settings.read_only_allow.size(); i++)
        if (operation == settings.read_only_allow[i])
            return true;
    return false;
}

/* Reads the rest of a request that will not be served, so that the connection can close
   without throwing away the answer on the client's side. */
inline void ws_skip_request(struct soap *soap)
{
    if (soap_ignore_element(soap) == SOAP_OK && soap_body_end_in(soap) == SOAP_OK &&
        soap_envelope_end_in(soap) == SOAP_OK)
        soap_end_recv(soap);
    soap->error = SOAP_OK;
}

/* The answer to a request that gSOAP could not read: a Client fault for what is not a complete
   SOAP message, 408 for a request that did not arrive in time, 413 for one over the size limit,
   415 for a compressed one, 405 for other HTTP methods than POST. A connection on which nothing
   arrived, or that broke, is closed without an answer. */
inline int ws_answer_unreadable(struct soap *soap, time_t started)
{
    const int error = soap->error;
    if (soap->version == 0)
        soap->version = 1; /* no envelope was read: the fault is a SOAP 1.1 one */
    /* reading stops at the limit, wherever in the request that falls (gSOAP may not have
       counted a byte of it then) */
    const bool too_long =
        ws_over_limit || (soap->recv_maxlength != 0 && soap->count >= soap->recv_maxlength);
    if (!too_long && (error == SOAP_TCP_ERROR || error == SOAP_SSL_ERROR ||
                      (error == SOAP_EOF && soap->count == 0)))
        return error;
    if (too_long)
        soap->error = 413;
    else if (error == SOAP_EOF)
    {
        /* the message ended early: the client stopped sending, or its XML stopped */
        if (time(NULL) - started >= soap->recv_timeout)
            soap->error = 408;
        else
            soap_sender_fault(soap, "The request ended before its SOAP message did", NULL);
    }
    else if (error == SOAP_POST)
        soap_sender_fault(soap, "The request is not a SOAP message", NULL);
    else if (error > SOAP_POST && error <= SOAP_CONNECT)
        soap->error = 405;
    else if (error >= SOAP_STOP)
        return error;
    else if (error < 100 || error > 599)
    {
        /* what gSOAP says of the XML is about the client's own input: it may stand in the fault */
        soap_set_fault(soap);
        const char **code = soap_faultcode(soap);
        if (code != NULL)
            *code = soap->version == 2 ? "SOAP-ENV:Sender" : "SOAP-ENV:Client";
    }
    soap_send_fault(soap);
    return error;
}

/* A fault that the server side caused (the database, a failed operation) keeps its short text,
   gets the request's number, and loses its detail to the log, unless ws_database_fault has
   already done that. Client faults stay as they are. */
inline void ws_keep_internals_in_the_log(struct soap *soap)
{
    soap_set_fault(soap);
    const char **code = soap_faultcode(soap);
    const bool server_side = code != NULL && *code != NULL &&
                             (strstr(*code, "Server") != NULL || strstr(*code, "Receiver") != NULL);
    if (!server_side || ws_current_fault_logged)
        return;
    const char **text = soap_faultstring(soap);
    const char **detail = soap_faultdetail(soap);
    const std::string public_text = text != NULL && *text != NULL ? *text : "The service failed";
    const std::string internals = detail != NULL && *detail != NULL ? *detail : "";
    ws_database_fault(soap, public_text.c_str(), internals.empty() ? "(no detail)" : internals);
    soap->fault->detail = NULL;
    soap->fault->SOAP_ENV__Detail = NULL;
}

/* Serves one request on soap: its socket (console) or standard input (CGI). Checks the HTTP
   authentication and the read-only switch before the operation runs; answers what cannot be read
   with a fault; keeps internals out of faults. SOAP_OK when the operation answered. */
inline int ws_serve_request(struct soap *soap, const ws_settings &settings)
{
    const unsigned long long request = ws_begin_request();
    const time_t started = time(NULL);
    ws_current_authorized = true;
    ws_body_limited = false;
    ws_received = 0;
    ws_over_limit = false;
    /* what soap_begin_serve does, without its closing the connection on a failure */
    if (soap_begin_recv(soap) != SOAP_OK || soap_envelope_begin_in(soap) != SOAP_OK ||
        soap_recv_header(soap) != SOAP_OK || soap_body_begin_in(soap) != SOAP_OK)
    {
        if (!ws_current_authorized && soap->error < SOAP_STOP && soap->error != SOAP_EOF)
        {
            soap->error = 401;
            soap_send_fault(soap);
            return 401;
        }
        return ws_answer_unreadable(soap, started);
    }
    if (!ws_current_authorized)
    {
        ws_log(request, std::string("refused a request from ") + soap->host +
                            ": the HTTP user or password is missing or wrong");
        ws_skip_request(soap);
        soap->error = 401;
        soap_send_fault(soap);
        return 401;
    }
    if (settings.read_only && soap_peek_element(soap) == SOAP_OK)
    {
        const std::string operation = ws_operation_name(soap->tag);
        if (!ws_reads_only(operation, settings))
        {
            ws_skip_request(soap);
            const std::string text = "The service is read-only: " + operation + " is refused";
            soap_sender_fault(soap, soap_strdup(soap, text.c_str()), NULL);
            return soap_send_fault(soap);
        }
    }
    int result;
    try
    {
        result = soap_serve_request(soap);
    }
    catch (const std::exception &failure)
    {
        result = ws_database_fault(soap, "The service failed on this request", failure.what());
    }
    catch (...)
    {
        result = ws_database_fault(soap, "The service failed on this request", "unknown error");
    }
    if (result == SOAP_OK || soap->error == SOAP_OK)
        return result;
    if (soap->error == SOAP_EOF || soap->error == SOAP_EOM || soap->error >= SOAP_STOP)
        return ws_answer_unreadable(soap, started);
    ws_keep_internals_in_the_log(soap);
    return soap_send_fault(soap);
}

#endif /* WS_SERVER_H */
