/*
 * Sends form POSTs through libcurl on a worker thread and reports back on the UI queue. postForm
 * checks the address on the caller's thread; an accepted request goes into queued_ under
 * queueMutex_ and the worker is woken. The worker's loop in run takes the queue over in
 * startQueued, lets curl move data, and collects ended transfers in finishDone, where report picks
 * the handler to post. running_ is used without a lock, because the destructor touches it only
 * after joining the worker.
 */
#include "platform/net/CurlHttpClient.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "platform/net/FormEncoder.h"

namespace roulette {
namespace {

// Longest single wait of the worker; curl_multi_wakeup ends it early for a new request or
// shutdown.
constexpr int kIdlePollMs = 1000;

// Judges the text alone, with no name lookup, so a name other than localhost is refused even if it
// resolves to this device. The brackets of "[::1]" come off because inet_pton takes only the bare
// address.
bool isLoopbackHost(std::string host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// curl allocates the text, so it is copied and then released with curl_free; a part the URL lacks
// gives nullopt.
std::optional<std::string> urlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string copy(text);
    curl_free(text);
    return copy;
}

// Why a URL may not be sent, or nothing when it may.
std::optional<std::string> refusalOf(const std::string& address) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    // With flags 0 curl does not guess a missing scheme, so "example.com/x" is refused here.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return "not a valid address: " + address;
    }
    auto scheme = urlPart(url.get(), CURLUPART_SCHEME);
    auto host = urlPart(url.get(), CURLUPART_HOST);
    if (scheme == "https") {
        return std::nullopt;
    }
    if (scheme == "http" && host && isLoopbackHost(*host)) {
        return std::nullopt;
    }
    if (scheme == "http") {
        return "cleartext HTTP is allowed to this device only: " + address;
    }
    return "unsupported address scheme: " + address;
}

// Decides which failure handler report uses. An unsupported protocol counts too, matching
// postForm, which also reports a refused scheme through onSecurityFailure.
bool isTlsFailure(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return true;
        default:
            return false;
    }
}

// A reply of known length is given its room at once instead of growing step by step.
constexpr curl_off_t kLargestReserve = 64 << 20;

}  // namespace

// One request with the buffers curl works on. curl keeps raw pointers to this object, its headers
// and its error buffer, so it must stay at one address until the easy handle is gone; that is why
// it lives behind a unique_ptr.
struct CurlHttpClient::Transfer {
    std::string url;
    std::string body;
    std::size_t bodySent = 0;
    HttpHandlers handlers;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string reply;
    char error[CURL_ERROR_SIZE] = {};

    // Hands curl the next slice of the body and moves bodySent on. A body of 20000 bytes read into
    // a 16384-byte buffer goes out as 16384 and then 3616; a further call would return 0, the end
    // of the data.
    static size_t readBody(char* buffer, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        std::size_t length = std::min(size * count, transfer.body.size() - transfer.bodySent);
        transfer.body.copy(buffer, length, transfer.bodySent);
        transfer.bodySent += length;
        return length;
    }

    // curl resends a request whose reused connection died before any answer; the server may
    // have acted on it already (a transfer, a bet), so that resend must fail instead.
    static int refuseRewind(void* self, curl_off_t offset, int origin) {
        auto& transfer = *static_cast<Transfer*>(self);
        bool untouched = offset == 0 && origin == SEEK_SET && transfer.bodySent == 0;
        return untouched ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
    }

    // Runs for each piece of the reply, but reserves room only before the first. An unknown length
    // is -1 and reserves nothing; a length above 64 MiB is not reserved either, though such a
    // reply still grows piece by piece. Returning less than the given size would make curl abort
    // the transfer.
    static size_t append(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        if (transfer.reply.empty()) {
            curl_off_t length = -1;
            curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > 0 && length <= kLargestReserve) {
                transfer.reply.reserve(static_cast<std::size_t>(length));
            }
        }
        transfer.reply.append(data, size * count);
        return size * count;
    }

    // The easy handle goes before the header list it points to. It must already be out of the
    // multi handle.
    ~Transfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

CurlHttpClient::CurlHttpClient(UiQueue& uiQueue) : uiQueue_(uiQueue) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        throw std::runtime_error("libcurl could not be initialised");
    }
    multi_ = curl_multi_init();
    share_ = curl_share_init();
    if (!multi_ || !share_) {
        throw std::runtime_error("libcurl could not make its transfer engine");
    }
    // Only the worker thread touches the share, so it needs no locks.
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    // Started last, because run uses the multi handle and the share at once.
    worker_ = std::thread([this] { run(); });
}

// The join comes first, so nothing else uses the handles afterwards. Transfers leave the multi
// handle and are destroyed before the share, since curl will not free a share that an easy handle
// still uses.
CurlHttpClient::~CurlHttpClient() {
    stopping_ = true;
    curl_multi_wakeup(multi_);
    worker_.join();
    for (auto& transfer : running_) {
        curl_multi_remove_handle(multi_, transfer->easy);
    }
    running_.clear();
    queued_.clear();
    curl_multi_cleanup(multi_);
    curl_share_cleanup(share_);
    curl_global_cleanup();
}

void CurlHttpClient::postForm(const std::string& url, const FormFields& fields,
                              HttpHandlers handlers) {
    if (auto refusal = refusalOf(url)) {
        // Posted rather than called, so that even a refusal reaches its handler after postForm has
        // returned.
        uiQueue_.post(
            [onSecurityFailure = std::move(handlers.onSecurityFailure), reason = *refusal] {
                if (onSecurityFailure) {
                    onSecurityFailure(reason);
                }
            });
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->body = encodeForm(fields);
    transfer->handlers = std::move(handlers);
    {
        std::lock_guard lock(queueMutex_);
        queued_.push_back(std::move(transfer));
    }
    // A wakeup sent while the worker is not polling makes its next poll return at once, so the new
    // request is not left waiting.
    curl_multi_wakeup(multi_);
}

void CurlHttpClient::run() {
    while (!stopping_) {
        startQueued();
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        finishDone();
        if (!stopping_) {
            curl_multi_poll(multi_, nullptr, 0, kIdlePollMs, nullptr);
        }
    }
}

void CurlHttpClient::startQueued() {
    std::vector<std::unique_ptr<Transfer>> batch;
    {
        // Takes the whole queue in one swap, so postForm is not held up while curl handles are set
        // up.
        std::lock_guard lock(queueMutex_);
        batch.swap(queued_);
    }
    for (auto& transfer : batch) {
        CURL* easy = curl_easy_init();
        if (!easy) {
            report(*transfer, CURLE_OUT_OF_MEMORY);
            continue;
        }
        transfer->easy = easy;
        // curl would otherwise add "Expect: 100-continue" to larger bodies and wait for it.
        transfer->headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps loopback requests away from a proxy set in the environment, which could otherwise
        // carry cleartext HTTP off the device.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size is given without the data, so curl fetches the body through readBody, and
        // sending it again would have to pass refuseRewind.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->body.size()));
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Transfer::readBody);
        curl_easy_setopt(easy, CURLOPT_READDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &Transfer::refuseRewind);
        curl_easy_setopt(easy, CURLOPT_SEEKDATA, transfer.get());
        // Well inside the server's idle timeout, so a kept connection is rarely stale.
        curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, static_cast<long>(kConnectionMaxAge.count()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(kConnectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(kRequestTimeout.count()));
        // Keeps curl from using signals for timeouts, which do not mix with threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_SHARE, share_);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            report(*transfer, CURLE_FAILED_INIT);
            continue;
        }
        running_.push_back(std::move(transfer));
    }
}

void CurlHttpClient::finishDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Both values are copied out first, because curl_multi_remove_handle makes the message
        // invalid.
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        curl_multi_remove_handle(multi_, easy);
        auto it = std::find_if(running_.begin(), running_.end(),
                               [easy](const auto& transfer) { return transfer->easy == easy; });
        if (it == running_.end()) {
            continue;
        }
        // Ownership moves here, so the transfer and its easy handle live until report has read the
        // status and then go.
        std::unique_ptr<Transfer> transfer = std::move(*it);
        running_.erase(it);
        report(*transfer, code);
    }
}

// Posts one handler for the outcome. Status 200 goes to onReply, and so does 302, as redirects are
// not followed; 404 goes to onTransportFailure as "HTTP status 404"; a failed curl code goes by
// isTlsFailure. Handlers and reply are moved into the task because the transfer may be gone when
// it runs.
void CurlHttpClient::report(Transfer& transfer, CURLcode code) {
    long status = 0;
    if (transfer.easy) {
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    }
    // The error buffer holds curl's specific message; when it is empty the general text for the
    // code serves.
    std::string detail = transfer.error[0] ? transfer.error : curl_easy_strerror(code);
    HttpHandlers handlers = std::move(transfer.handlers);
    if (code == CURLE_OK && status < 400) {
        uiQueue_.post([onReply = std::move(handlers.onReply), reply = std::move(transfer.reply)] {
            if (onReply) {
                onReply(reply);
            }
        });
        return;
    }
    auto failure = isTlsFailure(code) ? std::move(handlers.onSecurityFailure)
                                      : std::move(handlers.onTransportFailure);
    std::string reason = code == CURLE_OK ? "HTTP status " + std::to_string(status) : detail;
    uiQueue_.post([failure = std::move(failure), reason = transfer.url + ": " + reason] {
        if (failure) {
            failure(reason);
        }
    });
}

}  // namespace roulette
