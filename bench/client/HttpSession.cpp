/*
 * Sends url-encoded form POSTs through one libcurl easy handle and hands back status, body and
 * timings. The constructor sets the options that hold for the life of the handle, and post sets
 * the rest before it runs the transfer. Since that handle is shared state, a session serves one
 * post at a time.
 */
#include "client/HttpSession.h"

#include <stdexcept>

namespace roulette::bench {

namespace {

size_t append(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

}  // namespace

HttpSession::HttpSession(std::string baseAddress)
    : baseAddress_(std::move(baseAddress)), easy_(curl_easy_init()) {
    if (easy_ == nullptr) {
        throw std::runtime_error("libcurl cannot start");
    }
    curl_easy_setopt(easy_, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy_, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, 30000L);
}

HttpSession::~HttpSession() {
    curl_easy_cleanup(easy_);
}

HttpSession::Reply HttpSession::post(const std::string& path, const Fields& fields) {
    std::string form;
    for (const auto& [name, value] : fields) {
        char* escaped = curl_easy_escape(easy_, value.c_str(), static_cast<int>(value.size()));
        form += (form.empty() ? "" : "&") + name + "=" + escaped;
        curl_free(escaped);
    }
    Reply reply;
    std::string url = baseAddress_ + path;
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    // libcurl keeps this pointer without copying the text, so form must live until the transfer
    // ends, as must reply.body, which append fills.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &reply.body);
    // A failed transfer leaves status at 0, though the body may hold what had arrived.
    if (curl_easy_perform(easy_) != CURLE_OK) {
        return reply;
    }
    curl_off_t total = 0;
    curl_off_t firstByte = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_getinfo(easy_, CURLINFO_TOTAL_TIME_T, &total);
    curl_easy_getinfo(easy_, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
    // libcurl gives microseconds: 1500 becomes 1.5 ms.
    reply.totalMs = static_cast<double>(total) / 1e3;
    reply.firstByteMs = static_cast<double>(firstByte) / 1e3;
    return reply;
}

}  // namespace roulette::bench
