// Visiting a variant with one lambda per alternative:
//   std::visit(overloaded{[](const A&) {...}, [](const B&) {...}}, value);
// A visit that leaves an alternative out does not compile, so a new kind of overlay, job event
// or request is handled everywhere before the program builds again.
#pragma once

namespace kelvo {

template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

}  // namespace kelvo
