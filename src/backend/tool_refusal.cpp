/*
 * A request counts as refused for tools on HTTP 400 whose message holds "tool" in any case, so
 * "Tools" and "tools" match too.
 */
#include "backend/tool_refusal.h"

#include "text/lower_case.h"

namespace kelvo {

bool refuses_tools(const RequestError& failure) {
    return failure.status == 400 && lower_case(failure.message).find("tool") != std::string::npos;
}

}  // namespace kelvo
