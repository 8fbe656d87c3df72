/*
 * Judges a failure to be a refusal of pictures only when its status is exactly 400 and its
 * lower-cased message contains "image" or "vision".
 */
#include "backend/picture_refusal.h"

#include "text/lower_case.h"

namespace kelvo {

bool refuses_pictures(const RequestError& failure) {
    if (failure.status != 400) return false;
    const std::string text = lower_case(failure.message);
    return text.find("image") != std::string::npos || text.find("vision") != std::string::npos;
}

}  // namespace kelvo
