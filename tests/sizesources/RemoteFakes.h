// A substitute for the HTTP client of the remote file size dialog.
#pragma once

#include "sizesources/HttpClient.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zovorad::test {

// What the dialog did with its clients, and what their requests answer.
struct TClientLog {
    std::vector<std::string> Urls;
    std::vector<std::string> UserAgents;
    std::vector<bool> FollowRedirects;
    int Created = 0;
    int Alive = 0;
    // The answer of every request: a result, or throws.
    std::function<THeadResult(const std::string& Url, const std::atomic<bool>* Cancel)> Answer;
};

class TFakeClient : public IHttpClient {
public:
    explicit TFakeClient(TClientLog& Log) : FLog(Log) { ++FLog.Alive; }
    ~TFakeClient() override { --FLog.Alive; }
    void SetUserAgent(const std::string& UserAgent) override { FUserAgent = UserAgent; }
    void SetFollowRedirects(bool Follow) override { FFollow = Follow; }
    THeadResult Head(const std::string& Url, const std::atomic<bool>* Cancel) override {
        FLog.Urls.push_back(Url);
        FLog.UserAgents.push_back(FUserAgent);
        FLog.FollowRedirects.push_back(FFollow);
        return FLog.Answer(Url, Cancel);
    }

private:
    TClientLog& FLog;
    std::string FUserAgent;
    bool FFollow = false;
};

class TFakeFactory : public IHttpClientFactory {
public:
    std::unique_ptr<IHttpClient> CreateHttpClient() override {
        ++Log.Created;
        return std::make_unique<TFakeClient>(Log);
    }
    TClientLog Log;
};

// A successful answer announcing ContentLength.
inline THeadResult Length(std::int64_t ContentLength) {
    return THeadResult{200, ContentLength};
}

} // namespace zovorad::test
