#include "session/run_backend.h"

#include <chrono>

#include "backend/demo_backend.h"
#include "backend/http_backend.h"

namespace kelvo {

// In demo mode, interactive runs give the demo backend an 18 ms delay and dumps none; otherwise
// the HTTP backend.
std::shared_ptr<const Backend> run_backend(bool demo, bool interactive) {
    if (demo) return std::make_shared<DemoBackend>(std::chrono::milliseconds(interactive ? 18 : 0));
    return std::make_shared<HttpBackend>();
}

}  // namespace kelvo
