#include "keys/paste_collector.h"

#include <algorithm>
#include <utility>

#include "keys/utf8_sequence.h"
#include "text/utf8.h"

namespace kelvo {
namespace {


}  // namespace

std::string paste_text(std::string_view bytes, bool cut) {
    std::string out;
    out.reserve(bytes.size());
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Copy the run of plain ASCII up to the next CR or non-ASCII byte in one go.
        std::size_t j = i;
        while (j < size && static_cast<unsigned char>(data[j]) < 0x80 && data[j] != '\r') ++j;
        out.append(data + i, j - i);
        i = j;
        if (i == size) break;
        if (data[i] == '\r') {
            out += '\n';
            i += (i + 1 < size && data[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        const key_bytes::Utf8Sequence sequence = key_bytes::utf8_sequence(bytes.substr(i));
        if (sequence.length != 0) {
            out.append(data + i, sequence.length);
            i += sequence.length;
            continue;
        }
        if (cut && i + sequence.valid_prefix == size) break;  // a character split by the cut
        out += kReplacementUtf8;
        i += std::max<std::size_t>(sequence.valid_prefix, 1);
    }
    return out;
}

void PasteCollector::start() {
    active_ = true;
    cut_ = false;
    content_.clear();
    marker_part_.clear();
}

void PasteCollector::keep(std::string_view bytes) {
    const std::size_t room = kPasteLimit - content_.size();
    if (bytes.size() > room) {
        bytes = bytes.substr(0, room);
        cut_ = true;
    }
    content_.append(bytes);
}

PasteCollector::Step PasteCollector::feed(std::string_view bytes) {
    Step step;
    if (!marker_part_.empty()) {
        // The last call ended with what may be the start of the end marker.
        const std::size_t take = std::min(kPasteEnd.size() - marker_part_.size(), bytes.size());
        std::string probe = marker_part_ + std::string(bytes.substr(0, take));
        if (kPasteEnd.starts_with(probe)) {
            step.used = take;
            if (probe.size() == kPasteEnd.size()) {
                marker_part_.clear();
                step.finished = true;
            } else {
                marker_part_ = std::move(probe);
            }
            return step;
        }
        // Not the marker after all. Only its first byte is ESC, so no marker can begin
        // inside the held part: all of it is content.
        keep(marker_part_);
        marker_part_.clear();
    }
    const std::size_t end = bytes.find(kPasteEnd);
    if (end != std::string_view::npos) {
        keep(bytes.substr(0, end));
        step.used = end + kPasteEnd.size();
        step.finished = true;
        return step;
    }
    // Hold back the longest tail that could begin the marker.
    std::size_t hold = std::min(bytes.size(), kPasteEnd.size() - 1);
    while (hold > 0 && !kPasteEnd.starts_with(bytes.substr(bytes.size() - hold))) --hold;
    keep(bytes.substr(0, bytes.size() - hold));
    marker_part_ = std::string(bytes.substr(bytes.size() - hold));
    step.used = bytes.size();
    return step;
}

KeyEvent PasteCollector::finish() {
    KeyEvent event = KeyEvent::paste(paste_text(content_, cut_), cut_);
    active_ = false;
    cut_ = false;
    content_.clear();
    content_.shrink_to_fit();
    marker_part_.clear();
    return event;
}

}  // namespace kelvo
