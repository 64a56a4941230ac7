#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Protocol/Transponder/LinkCodecs.h"
#include "Protocol/Transponder/TextStyle.h"
#include "Utility/ByteSequence.h"

// The few shapes every class of the transponder and LCC links takes, parameterised by direction
// base, message kind (LinkMessageKinds.h) and text style. The named classes derive from these
// and add only their constructors and accessors.

// The name and the four base constructors: (), (flag) for sending, (bytes), (bytes, flag) for
// receiving; a class uses the ones its base has.
template <class Base, class Kind>
class LinkMessage : public Base {
public:
    std::string getName() const override { return std::string(Kind::name); }

protected:
    LinkMessage() : Base() {}
    explicit LinkMessage(std::uint8_t lccLink) : Base(lccLink) {}
    explicit LinkMessage(const ByteSequence& bytes) : Base(bytes) {}
    LinkMessage(const ByteSequence& bytes, std::uint8_t lccLink) : Base(bytes, lccLink) {}
};

// RESET, REQUEST FAULT REPORT, STATION STATUS REQUEST, DEVICE POLL, LCC POLL: the code alone.
template <class Base, class Kind>
class SingleByteMessage : public LinkMessage<Base, Kind> {
public:
    bool describe() override { return linkcodec::isSingleByte(this->m_bytes, Kind::code); }

protected:
    using LinkMessage<Base, Kind>::LinkMessage;
    void build() { this->m_bytes.assign(Kind::code); }
};

// DEVICE SOFTWARE REQUEST, REQUEST EXTENDED STATUS DATA: the code and outstation addresses.
template <class Base, class Kind, const TextStyle& Style>
class AddressListRequest : public LinkMessage<Base, Kind> {
public:
    bool describe() override
    {
        std::optional<std::vector<std::uint8_t>> addresses =
            linkcodec::parseAddressList(this->m_bytes, Kind::code);
        if (!addresses) {
            return false;
        }
        m_addresses = std::move(*addresses);
        this->m_description += linkcodec::renderAddressList(m_addresses, Style);
        return true;
    }

protected:
    using LinkMessage<Base, Kind>::LinkMessage;
    void build(std::uint8_t address)
    {
        this->m_bytes = linkcodec::encodeAddressList(Kind::code, address);
        this->m_description = linkcodec::renderAddressList({address}, Style);
    }
    // False for an index outside the decoded list.
    bool addressAt(std::int32_t index, std::uint8_t& address) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_addresses.size()) {
            return false;
        }
        address = m_addresses[static_cast<std::size_t>(index)];
        return true;
    }

private:
    std::vector<std::uint8_t> m_addresses;
};

// A list reply decoded into records (FAULT REPORT, DEVICE SOFTWARE REPLY, EXTENDED STATUS DATA).
// Codec: Record, parse(bytes) -> optional<vector<Record>>, render(records, style).
template <class Base, class Kind, class Codec, const TextStyle& Style>
class ListReply : public LinkMessage<Base, Kind> {
public:
    using Record = typename Codec::Record;

    bool describe() override
    {
        std::optional<std::vector<Record>> records = Codec::parse(this->m_bytes);
        if (!records) {
            return false;
        }
        m_records = std::move(*records);
        this->m_description += Codec::render(m_records, Style);
        return true;
    }
    std::int32_t getCount() const { return static_cast<std::int32_t>(m_records.size()); }

protected:
    using LinkMessage<Base, Kind>::LinkMessage;
    // Copies record i; false (record untouched) outside 0 to count - 1.
    template <class Out>
    bool copyAt(std::uint32_t index, Out& record) const
    {
        if (index >= m_records.size()) {
            return false;
        }
        record = m_records[index];
        return true;
    }

private:
    std::vector<Record> m_records;
};

// A list reply built entry by entry (the simulated devices' answers): the code, then each entry's
// bytes; the text of each entry joined as the style's builders join them.
template <class Base, class Kind, const TextStyle& Style = kListBuilder>
class ListBuilder : public LinkMessage<Base, Kind> {
public:
    // Checks only what a receiver would: the code and the shortest list.
    bool describe() override
    {
        return this->m_bytes.size() >= Kind::minimumLength && this->m_bytes[0] == Kind::code;
    }
    std::int32_t getEntryCount() const { return m_count; }

protected:
    // For bases without the LCC-link flag.
    ListBuilder() : LinkMessage<Base, Kind>() { start(); }
    explicit ListBuilder(std::uint8_t lccLink) : LinkMessage<Base, Kind>(lccLink) { start(); }
    void addEntry(const ByteSequence& entryBytes, const std::string& entryText)
    {
        this->m_bytes.append(entryBytes);
        linkcodec::appendListEntry(this->m_description, entryText, m_count == 0, false, Style);
        ++m_count;
    }
    // FAULT REPORT entries keep their closing empty line and the separator between them.
    void addClosedEntry(const ByteSequence& entryBytes, const std::string& entryText)
    {
        this->m_bytes.append(entryBytes);
        if (m_count > 0) {
            this->m_description += linkcodec::kListSeparator;
        }
        this->m_description += entryText;
        ++m_count;
    }

private:
    void start()
    {
        this->m_bytes.assign(Kind::code);
        this->m_description.reserve(1023);
    }

    std::int32_t m_count = 0;
};

namespace linkcodec {

struct FaultListCodec {
    using Record = FaultReport;
    static std::optional<std::vector<FaultReport>> parse(const ByteSequence& bytes)
    {
        return parseFaultReport(bytes);
    }
    static std::string render(const std::vector<FaultReport>& faults, const TextStyle& style)
    {
        return renderFaultReport(faults, style);
    }
};

struct DeviceSoftwareListCodec {
    using Record = DeviceModification;
    static std::optional<std::vector<DeviceModification>> parse(const ByteSequence& bytes)
    {
        return parseDeviceSoftwareReply(bytes);
    }
    static std::string render(const std::vector<DeviceModification>& entries,
                              const TextStyle& style)
    {
        return renderDeviceSoftwareReply(entries, style);
    }
};

// Record: an ExtendedStatus with setOutstationAddress (TransponderExtendedStatus,
// LccExtendedStatus).
template <class AddressedRecord>
struct ExtendedStatusListCodec {
    using Record = AddressedRecord;
    static std::optional<std::vector<Record>> parse(const ByteSequence& bytes)
    {
        std::optional<std::vector<AddressedStatus>> parsed = parseExtendedStatusData(bytes);
        if (!parsed) {
            return std::nullopt;
        }
        std::vector<Record> records;
        records.reserve(parsed->size());
        for (const AddressedStatus& entry : *parsed) {
            records.emplace_back(entry.status, entry.address);
        }
        return records;
    }
    static std::string render(const std::vector<Record>& records, const TextStyle& style)
    {
        return renderExtendedStatusData(records, style);
    }
};

}  // namespace linkcodec
