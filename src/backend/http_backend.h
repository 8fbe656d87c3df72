// The Backend that talks to real servers over HTTP (or HTTPS through curl). It holds nothing of
// a request, so one instance serves every job thread at once; it remembers only which servers
// refused to be asked for usage figures.
#pragma once

#include <memory>

#include "backend/backend.h"
#include "backend/stream_usage.h"

namespace kelvo {

class HttpBackend final : public Backend {
public:
    Result<ModelList, RequestError> list_models(const Server& server, std::uint32_t timeout_seconds) const override;

    Result<void, RequestError> send_chat(const Server& server, std::string_view model,
                                         const std::vector<ChatMessage>& messages, const RequestOptions& options,
                                         std::shared_ptr<CancelHandle> cancel, const OnText& on_text) const override;

    Result<void, RequestError> send_chat_thinking(const Server& server, std::string_view model,
                                                  const std::vector<ChatMessage>& messages,
                                                  const RequestOptions& options, std::shared_ptr<CancelHandle> cancel,
                                                  const OnText& on_text, const OnText& on_thinking) const override;

    // A server that refuses the tools with HTTP 400 fails with kModelTakesNoTools (its status kept);
    // one that refuses the pictures a request carries, with kModelTakesNoPictures.
    Result<ReplyEnd, RequestError> send_chat_tools(const Server& server, std::string_view model,
                                                    const std::vector<ChatMessage>& messages,
                                                    const std::vector<ToolOffer>& tools,
                                                    const RequestOptions& options, std::shared_ptr<CancelHandle> cancel,
                                                    const OnText& on_text, const OnText& on_thinking) const override;

private:
    std::shared_ptr<StreamUsageRefusals> usage_refusals_ = std::make_shared<StreamUsageRefusals>();
};

}  // namespace kelvo
