// A substitute for the HTTP client of the remote file size dialog.
#pragma once

#include "core/HttpClient.h"

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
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
    // The answer of every HEAD request: a result, or throws.
    std::function<THeadResult(const std::string& Url, const std::atomic<bool>* Cancel)> Answer;
    // The answer of every request for the first byte: the total it names,
    // or throws. Unset: the request is not expected.
    std::function<std::int64_t(const std::string& Url)> RangeAnswer;
    std::vector<std::string> RangeUrls;
    // Plays the download of every GET into the sink, or throws. Unset: the
    // request is not expected.
    std::function<TGetResult(const std::string& Url, IHttpBodySink& Sink,
                             const std::atomic<bool>* Cancel)>
        GetAnswer;
    std::vector<std::string> GetUrls;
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
    std::int64_t RangeTotal(const std::string& Url, const std::atomic<bool>*) override {
        FLog.RangeUrls.push_back(Url);
        if (!FLog.RangeAnswer) {
            throw std::logic_error("no request for the first byte expected");
        }
        return FLog.RangeAnswer(Url);
    }
    TGetResult Get(const std::string& Url, IHttpBodySink& Sink,
                   const std::atomic<bool>* Cancel) override {
        FLog.GetUrls.push_back(Url);
        FLog.UserAgents.push_back(FUserAgent);
        FLog.FollowRedirects.push_back(FFollow);
        if (!FLog.GetAnswer) {
            throw std::logic_error("no download expected");
        }
        return FLog.GetAnswer(Url, Sink, Cancel);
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
