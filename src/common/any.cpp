#include "common/any.h"

namespace Common::Any {

template class Value<std::string>;
template class Value<std::uint8_t>;
template class Value<std::uint16_t>;
template class Value<std::uint32_t>;
template class Value<std::uint64_t>;
template class Value<int>;

} // namespace Common::Any
