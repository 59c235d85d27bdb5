#include "commands/scsi/cdb.h"

Cdb::Cdb(std::size_t length, std::initializer_list<std::uint8_t> leading) : m_length(std::min(length, m_bytes.size()))
{
    Common::storeBytes(bytes(), 0, {leading.begin(), leading.size()});
}

Cdb& Cdb::put(std::size_t offset, std::size_t width, std::uint64_t value)
{
    Common::storeBigEndian(bytes(), offset, width, value);
    const bool fits = width >= sizeof(value) || value >> 8 * width == 0;
    return fits ? *this : spoil();
}

Cdb& Cdb::spoil()
{
    m_spoilt = true;
    return *this;
}

Cdb bufferCdb(std::uint8_t opcode, std::uint8_t mode, std::uint8_t bufferId, std::size_t offset, std::size_t length)
{
    return Cdb(10, {opcode, mode, bufferId}).put(3, 3, offset).put(6, 3, length);
}
