#include "Platform/HD717Lib.h"

#include "Platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#ifdef VESK_HD717_LIBRARY_MODULE
// Built as the library beside the program: the cards come from the lines file.
namespace vendorports {
std::vector<platform::hd717::CardSlot> hd717CardsFromLinesFile();
}
#endif

namespace platform::hd717 {
namespace {

// A piece of received line data on its way into the controller.
struct Piece {
    std::vector<std::uint8_t> bytes;
    bool endOfFrame = false;
    bool crcError = false;
    bool own = false;
};

struct Card {
    std::shared_ptr<VendorLinePort> port;
    // Takes the port when the card is found; the port goes again when the card is shut down.
    // Null: the port above is kept.
    LinePortOpener opener;
    // Why the card's line could not be used at the last search (kFindLineUnusable); the card's
    // information then says it.
    std::string lineProblem;
    std::string typeName;
    bool pclk = false;
    bool rxDma = false;
    bool txDma = false;
    bool driver422 = false;
    bool autoStart = false;
    bool txBuffer = false;
    bool rxBuffer = false;
    std::uint32_t rxCapacity = 0;
    std::uint8_t wr[16] = {};
    std::uint8_t wr7Prime = 0;
    bool rr1EndOfFrame = false;
    bool rr1CrcError = false;
    bool overflow = false;
    std::deque<std::uint8_t> rxFifo;
    std::deque<Piece> held;     // heard while sending with receive DMA off
    std::deque<Piece> pending;  // on the line, not yet taken in
    std::uint32_t framesSent = 0;
    // The card's own frame comes back through its receiver only as it goes out on the line.
    std::uint32_t echoDueMs = 0;
    // The settings last given to the port.
    std::int32_t configuredRate = -1;
    LineEncoding configuredEncoding = LineEncoding::Unset;

    bool present() const { return port != nullptr || opener != nullptr; }
    std::int32_t rateBps() const
    {
        const int timeConstant = wr[13] << 8 | wr[12];
        return kCardClockHz / (64 * (timeConstant + 2));
    }
    bool receiverOn() const { return pclk && (wr[3] & 0x01) != 0; }
    bool transmitterOn() const { return pclk && (wr[5] & 0x08) != 0; }
    LineEncoding encoding() const
    {
        return (wr[10] & 0x20) != 0 ? LineEncoding::Nrzi : LineEncoding::Nrz;
    }
};

struct Model {
    std::mutex mutex;
    Card cards[2];
    std::uint16_t current = 0;  // the card last found: the FIFO calls name no card
#ifdef VESK_HD717_LIBRARY_MODULE
    CardSource source = vendorports::hd717CardsFromLinesFile;
#else
    CardSource source;
#endif
    bool sourceAsked = false;
    // Held while the source is asked, so that a second caller waits for its cards; taken before
    // `mutex`, never while holding it.
    std::mutex asking;
    // Set once nothing is left to ask: the entry points then skip the asking lock.
    std::atomic<bool> settled{false};
};

Model& model()
{
    static Model instance;
    return instance;
}

Card* cardAt(Model& m, std::uint16_t number)
{
    return number < 2 ? &m.cards[number] : nullptr;
}

void configurePort(Card& card)
{
    if (!card.port) {
        return;
    }
    const std::int32_t rate = card.rateBps();
    const LineEncoding encoding = card.encoding();
    if (rate != card.configuredRate || encoding != card.configuredEncoding) {
        card.configuredRate = rate;
        card.configuredEncoding = encoding;
        // The card hears its own transmission always.
        card.port->configure(rate, encoding, true);
    }
}

// Into the receive FIFO. With receive DMA off the controller's few bytes of FIFO overrun, so a
// frame that ends then is lost, as on a card; only while the card sends is it kept for DMA: there
// the program turns DMA on a moment after the write, and the controller bridges that moment,
// while our write may last the frame's whole time on the line.
void deliverPiece(Card& card, Piece piece)
{
    if (!card.rxDma) {
        if (card.txDma) {
            card.held.push_back(std::move(piece));
        }
        return;
    }
    if (!card.rxBuffer) {
        card.overflow = true;
        return;
    }
    for (std::uint8_t byte : piece.bytes) {
        if (card.rxFifo.size() >= card.rxCapacity) {
            card.overflow = true;
            break;
        }
        card.rxFifo.push_back(byte);
    }
    if (piece.endOfFrame) {
        card.rr1EndOfFrame = true;
        card.rr1CrcError = piece.crcError;
    }
}

// Takes in what the line delivered. A frame handed over in k chunks enters one chunk per call.
void pump(Card& card)
{
    if (!card.port) {
        return;
    }
    configurePort(card);
    for (LineArrival& arrival : card.port->drain()) {
        std::vector<std::uint8_t> wire = std::move(arrival.bytes);
        if (!arrival.aborted) {
            wire.push_back(arrival.fcs[0]);
            wire.push_back(arrival.fcs[1]);
        }
        const std::size_t chunks =
            std::clamp<std::size_t>(arrival.chunks, 1, std::max<std::size_t>(wire.size(), 1));
        const std::size_t size = wire.size() / chunks;
        std::size_t offset = 0;
        for (std::size_t i = 0; i < chunks; ++i) {
            Piece piece;
            const std::size_t end = i + 1 == chunks ? wire.size() : offset + size;
            piece.bytes.assign(wire.begin() + static_cast<std::ptrdiff_t>(offset),
                               wire.begin() + static_cast<std::ptrdiff_t>(end));
            offset = end;
            const bool last = i + 1 == chunks;
            piece.endOfFrame = last && !arrival.aborted;
            piece.crcError = last && !arrival.fcsGood;
            piece.own = arrival.own;
            card.pending.push_back(std::move(piece));
        }
    }
    // Whole frames enter at once; a piece that does not end a frame ends this call's intake.
    while (!card.pending.empty()) {
        if (card.pending.front().own &&
            static_cast<std::int32_t>(tickCount() - card.echoDueMs) < 0) {
            break;
        }
        Piece piece = std::move(card.pending.front());
        card.pending.pop_front();
        const bool whole = piece.endOfFrame || piece.bytes.empty();
        if (card.receiverOn()) {
            deliverPiece(card, std::move(piece));
        }
        if (!whole) {
            break;
        }
    }
}

// A card found on demand: its line is taken when the program first finds the card.
void standBy(Card& card, LinePortOpener opener, const std::string& typeName)
{
    card = Card();
    card.opener = std::move(opener);
    card.typeName = typeName;
}

// The cards of the program's source, on the first entry with both slots empty. Runs before the
// entry point takes the model's lock: the source reads files and binds sockets at leisure.
void askSource(Model& m)
{
    if (m.settled.load()) {
        return;
    }
    std::lock_guard<std::mutex> asking(m.asking);
    CardSource source;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (m.sourceAsked || m.cards[0].present() || m.cards[1].present() || !m.source) {
            m.settled.store(m.sourceAsked || m.cards[0].present() || m.cards[1].present());
            return;
        }
        m.sourceAsked = true;
        source = m.source;
    }
    std::vector<CardSlot> slots = source();
    std::lock_guard<std::mutex> lock(m.mutex);
    for (CardSlot& slot : slots) {
        Card* card = cardAt(m, slot.number);
        if (card && !card->present() && slot.opener) {
            standBy(*card, std::move(slot.opener), slot.typeName);
        }
    }
    m.settled.store(true);
}

// Runs first in every entry point, under the model's lock: the line's news.
Card* enter(Model& m, std::uint16_t number)
{
    Card* card = cardAt(m, number);
    if (card) {
        pump(*card);
    }
    return card && card->present() ? card : nullptr;
}

template <typename Action>
void withCard(std::uint16_t number, Action action)
{
    Model& m = model();
    askSource(m);
    std::lock_guard<std::mutex> lock(m.mutex);
    if (Card* card = enter(m, number)) {
        action(*card);
    }
}

void recordOnly(std::uint16_t number)
{
    withCard(number, [](Card&) {});
}

void resetCard(Card& card)
{
    card.rxDma = false;
    card.txDma = false;
    card.driver422 = false;
    card.autoStart = false;
    card.rr1EndOfFrame = false;
    card.rr1CrcError = false;
    card.overflow = false;
    card.rxFifo.clear();
    card.held.clear();
}

void writeRegister(Card& card, std::uint8_t reg, std::uint8_t value)
{
    if (reg == 0x87) {
        card.wr7Prime = value;
        return;
    }
    if (reg > 15) {
        return;
    }
    if (reg == 9 && (value & 0xC0) == 0xC0) {
        // Hardware reset: the controller's registers go back to rest.
        std::fill(std::begin(card.wr), std::end(card.wr), std::uint8_t{0});
        card.rr1EndOfFrame = false;
        card.rr1CrcError = false;
    }
    if (reg == 0 && (value & 0x38) == 0x30) {
        card.rr1EndOfFrame = false;
        card.rr1CrcError = false;
    }
    card.wr[reg] = value;
}

}  // namespace

const char* const kEntryPointNames[kEntryPointCount] = {
    "DLL_ReadSCCReg",
    "DLL_HDRxDataFromFIFO",
    "DLL_EnableRXDMA",
    "DLL_DisableRXDMA",
    "DLL_WriteSCCReg",
    "DLL_DisableSCCPClk",
    "DLL_DisableHD717Interrupts",
    "DLL_DisableTXDMA",
    "DLL_DisableLRDTX",
    "DLL_Disable422TXDriver",
    "DLL_DisableSCCTRxCPinDriver",
    "DLL_DisableLRDBaud",
    "DLL_HDTXBuffRelease",
    "DLL_HDRXBuffRelease",
    "DLL_SetOperatingMode",
    "DLL_PutCardIntoKnownState",
    "DLL_MaskSCCInterrupt",
    "DLL_MaskLRDTXInterrupt",
    "DLL_MaskLRDRXInterrupt",
    "DLL_MaskTX4KFIFOHInterrupt",
    "DLL_MaskRX4KFIFOInterrupt",
    "DLL_MaskTX4KFIFOEInterrupt",
    "DLL_MakeTXClkInternal",
    "DLL_MakeRXClkInternal",
    "DLL_DisableSCCTRClk",
    "DLL_EnableSCCPClk",
    "DLL_HDTXBuffInit",
    "DLL_HDRXBuffInit",
    "DLL_HDTXSetAutoStart",
    "DLL_Enable422TXDriver",
    "DLL_HDTxData2FIFO",
    "DLL_FindHD717Card",
    "DLL_GetHD717Type",
    "DLL_HDGetCardInformation",
};

std::map<std::string, void*> entryPoints()
{
    void* const addresses[kEntryPointCount] = {
        reinterpret_cast<void*>(&DLL_ReadSCCReg),
        reinterpret_cast<void*>(&DLL_HDRxDataFromFIFO),
        reinterpret_cast<void*>(&DLL_EnableRXDMA),
        reinterpret_cast<void*>(&DLL_DisableRXDMA),
        reinterpret_cast<void*>(&DLL_WriteSCCReg),
        reinterpret_cast<void*>(&DLL_DisableSCCPClk),
        reinterpret_cast<void*>(&DLL_DisableHD717Interrupts),
        reinterpret_cast<void*>(&DLL_DisableTXDMA),
        reinterpret_cast<void*>(&DLL_DisableLRDTX),
        reinterpret_cast<void*>(&DLL_Disable422TXDriver),
        reinterpret_cast<void*>(&DLL_DisableSCCTRxCPinDriver),
        reinterpret_cast<void*>(&DLL_DisableLRDBaud),
        reinterpret_cast<void*>(&DLL_HDTXBuffRelease),
        reinterpret_cast<void*>(&DLL_HDRXBuffRelease),
        reinterpret_cast<void*>(&DLL_SetOperatingMode),
        reinterpret_cast<void*>(&DLL_PutCardIntoKnownState),
        reinterpret_cast<void*>(&DLL_MaskSCCInterrupt),
        reinterpret_cast<void*>(&DLL_MaskLRDTXInterrupt),
        reinterpret_cast<void*>(&DLL_MaskLRDRXInterrupt),
        reinterpret_cast<void*>(&DLL_MaskTX4KFIFOHInterrupt),
        reinterpret_cast<void*>(&DLL_MaskRX4KFIFOInterrupt),
        reinterpret_cast<void*>(&DLL_MaskTX4KFIFOEInterrupt),
        reinterpret_cast<void*>(&DLL_MakeTXClkInternal),
        reinterpret_cast<void*>(&DLL_MakeRXClkInternal),
        reinterpret_cast<void*>(&DLL_DisableSCCTRClk),
        reinterpret_cast<void*>(&DLL_EnableSCCPClk),
        reinterpret_cast<void*>(&DLL_HDTXBuffInit),
        reinterpret_cast<void*>(&DLL_HDRXBuffInit),
        reinterpret_cast<void*>(&DLL_HDTXSetAutoStart),
        reinterpret_cast<void*>(&DLL_Enable422TXDriver),
        reinterpret_cast<void*>(&DLL_HDTxData2FIFO),
        reinterpret_cast<void*>(&DLL_FindHD717Card),
        reinterpret_cast<void*>(&DLL_GetHD717Type),
        reinterpret_cast<void*>(&DLL_HDGetCardInformation),
    };
    std::map<std::string, void*> table;
    for (int i = 0; i < kEntryPointCount; ++i) {
        table[kEntryPointNames[i]] = addresses[i];
    }
    return table;
}

void attachCard(std::uint16_t number, std::shared_ptr<VendorLinePort> port,
                const std::string& typeName)
{
    Model& m = model();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (Card* card = cardAt(m, number)) {
        *card = Card();
        card->port = std::move(port);
        card->typeName = typeName;
    }
}

void attachCardOnDemand(std::uint16_t number, LinePortOpener opener, const std::string& typeName)
{
    Model& m = model();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (Card* card = cardAt(m, number)) {
        standBy(*card, std::move(opener), typeName);
    }
}

void detachCards()
{
    Model& m = model();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.cards[0] = Card();
    m.cards[1] = Card();
    m.current = 0;
    m.sourceAsked = false;
    m.settled.store(false);
}

CardSource setCardSource(CardSource source)
{
    Model& m = model();
    std::lock_guard<std::mutex> lock(m.mutex);
    CardSource previous = std::move(m.source);
    m.source = std::move(source);
    m.sourceAsked = false;
    m.settled.store(false);
    return previous;
}

CardState cardState(std::uint16_t number)
{
    Model& m = model();
    std::lock_guard<std::mutex> lock(m.mutex);
    CardState state;
    const Card* card = cardAt(m, number);
    if (!card || !card->present()) {
        return state;
    }
    state.present = true;
    state.onLine = card->port != nullptr;
    state.pclk = card->pclk;
    state.rxDma = card->rxDma;
    state.txDma = card->txDma;
    state.driver422 = card->driver422;
    state.buffers = card->txBuffer && card->rxBuffer;
    std::copy(std::begin(card->wr), std::end(card->wr), std::begin(state.wr));
    state.wr7Prime = card->wr7Prime;
    state.rateBps = card->rateBps();
    state.rxFifoBytes = card->rxFifo.size();
    for (const Piece& piece : card->held) {
        state.heldBytes += piece.bytes.size();
    }
    state.framesSent = card->framesSent;
    return state;
}

}  // namespace platform::hd717

using platform::hd717::Card;
using platform::hd717::withCard;

extern "C" {

std::uint8_t DLL_ReadSCCReg(std::uint16_t card, std::uint8_t reg)
{
    std::uint8_t value = 0;
    withCard(card, [&](Card& c) {
        if (reg == 1) {
            value = static_cast<std::uint8_t>((c.rr1EndOfFrame ? 0x80 : 0) |
                                              (c.rr1CrcError ? 0x40 : 0));
        }
    });
    return value;
}

std::uint16_t DLL_HDRxDataFromFIFO(std::uint8_t* buffer, std::uint32_t* count)
{
    using namespace platform::hd717;
    Model& m = model();
    askSource(m);
    std::lock_guard<std::mutex> lock(m.mutex);
    Card* card = enter(m, m.current);
    if (!count) {
        return kStatusRefused;
    }
    const std::uint32_t capacity = *count;
    *count = 0;
    if (!card || !card->rxBuffer || !buffer) {
        return kStatusNoBuffer;
    }
    const std::uint32_t n =
        std::min<std::uint32_t>(capacity, static_cast<std::uint32_t>(card->rxFifo.size()));
    std::copy_n(card->rxFifo.begin(), n, buffer);
    card->rxFifo.erase(card->rxFifo.begin(), card->rxFifo.begin() + n);
    *count = n;
    if (card->overflow) {
        card->overflow = false;
        return kStatusOverflow;
    }
    return kStatusOk;
}

void DLL_EnableRXDMA(std::uint16_t card)
{
    withCard(card, [](Card& c) {
        c.rxDma = true;
        std::deque<platform::hd717::Piece> held = std::move(c.held);
        c.held.clear();
        for (auto& piece : held) {
            platform::hd717::deliverPiece(c, std::move(piece));
        }
    });
}

void DLL_DisableRXDMA(std::uint16_t card)
{
    withCard(card, [](Card& c) { c.rxDma = false; });
}

void DLL_WriteSCCReg(std::uint16_t card, std::uint8_t reg, std::uint8_t value)
{
    withCard(card, [&](Card& c) { platform::hd717::writeRegister(c, reg, value); });
}

void DLL_DisableSCCPClk(std::uint16_t card)
{
    withCard(card, [](Card& c) { c.pclk = false; });
}

void DLL_DisableHD717Interrupts(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_DisableTXDMA(std::uint16_t card)
{
    withCard(card, [](Card& c) { c.txDma = false; });
}

void DLL_DisableLRDTX(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_Disable422TXDriver(std::uint16_t card)
{
    withCard(card, [](Card& c) { c.driver422 = false; });
}

void DLL_DisableSCCTRxCPinDriver(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_DisableLRDBaud(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_HDTXBuffRelease(std::uint16_t card)
{
    withCard(card, [](Card& c) { c.txBuffer = false; });
}

void DLL_HDRXBuffRelease(std::uint16_t card)
{
    withCard(card, [](Card& c) {
        c.rxBuffer = false;
        c.rxFifo.clear();
    });
}

void DLL_SetOperatingMode(std::uint16_t card, std::uint16_t mode)
{
    withCard(card, [mode](Card& c) {
        // Mode 0 ends the program's use of the card: one found on demand lets its line go.
        if (mode == 0 && c.opener) {
            c.port.reset();
            c.pending.clear();
            c.configuredRate = -1;
            c.configuredEncoding = platform::LineEncoding::Unset;
        }
    });
}

void DLL_PutCardIntoKnownState(std::uint16_t card)
{
    withCard(card, [](Card& c) { platform::hd717::resetCard(c); });
}

void DLL_MaskSCCInterrupt(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_MaskLRDTXInterrupt(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_MaskLRDRXInterrupt(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_MaskTX4KFIFOHInterrupt(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_MaskRX4KFIFOInterrupt(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_MaskTX4KFIFOEInterrupt(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_MakeTXClkInternal(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_MakeRXClkInternal(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_DisableSCCTRClk(std::uint16_t card)
{
    platform::hd717::recordOnly(card);
}

void DLL_EnableSCCPClk(std::uint16_t card)
{
    withCard(card, [](Card& c) { c.pclk = true; });
}

void DLL_HDTXBuffInit(std::uint16_t card, std::uint32_t)
{
    withCard(card, [](Card& c) { c.txBuffer = true; });
}

void DLL_HDRXBuffInit(std::uint16_t card, std::uint32_t size)
{
    withCard(card, [&](Card& c) {
        c.rxBuffer = true;
        c.rxCapacity = size;
        c.rxFifo.clear();
        c.overflow = false;
    });
}

void DLL_HDTXSetAutoStart(std::uint16_t card)
{
    withCard(card, [](Card& c) { c.autoStart = true; });
}

void DLL_Enable422TXDriver(std::uint16_t card)
{
    withCard(card, [](Card& c) { c.driver422 = true; });
}

std::uint16_t DLL_HDTxData2FIFO(std::uint8_t* buffer, std::uint32_t* count, std::uint32_t* extra)
{
    using namespace platform::hd717;
    Model& m = model();
    askSource(m);
    std::lock_guard<std::mutex> lock(m.mutex);
    Card* card = enter(m, m.current);
    if (extra) {
        *extra = 0;
    }
    if (!card || !card->port || !card->txBuffer || !buffer || !count) {
        return kStatusNoBuffer;
    }
    if (!card->transmitterOn() || *count == 0 || *count > 65536) {
        return kStatusRefused;
    }
    if (!card->rxDma) {
        // Whatever reached the card before its frame began and is not in the FIFO is lost: it can
        // never come in behind the program's emptying of the FIFO after the write.
        card->held.clear();
        card->pending.clear();
    }
    card->txDma = true;
    card->autoStart = false;
    // Without the RS-422 driver the frame never reaches the line, nor the card's own receiver.
    if (card->driver422) {
        // Flags, frame and FCS at the card's rate.
        const std::uint32_t lineMs =
            static_cast<std::uint32_t>((*count + 4u) * 8u * 1000u / std::max(card->rateBps(), 1)) +
            1;
        card->echoDueMs = platform::tickCount() + lineMs;
        if (!card->port->transmit(buffer, *count)) {
            return kStatusRefused;
        }
        ++card->framesSent;
    }
    return kStatusOk;
}

std::uint16_t DLL_FindHD717Card(std::uint16_t card)
{
    using namespace platform::hd717;
    Model& m = model();
    askSource(m);
    std::lock_guard<std::mutex> lock(m.mutex);
    Card* found = enter(m, card);
    if (!found) {
        return kFindNoCard;
    }
    if (!found->port) {
        // The opener binds a socket and takes no lock of ours.
        platform::PortOpenResult result = platform::PortOpenResult::Failed;
        std::string cause;
        found->port = found->opener(result, cause);
        found->lineProblem.clear();
        if (!found->port) {
            if (result == platform::PortOpenResult::InUse) {
                return kFindCardInUse;
            }
            if (cause.empty()) {
                return kFindNoCard;
            }
            found->lineProblem = std::move(cause);
            return kFindLineUnusable;
        }
        found->configuredRate = -1;
        found->pending.clear();
        pump(*found);
    }
    m.current = card;
    return 0;
}

void DLL_GetHD717Type(std::uint16_t card, char* buffer, std::uint16_t capacity)
{
    if (!buffer || capacity == 0) {
        return;
    }
    buffer[0] = '\0';
    withCard(card, [&](Card& c) {
        const std::size_t n = std::min<std::size_t>(c.typeName.size(), capacity - 1u);
        std::memcpy(buffer, c.typeName.data(), n);
        buffer[n] = '\0';
    });
}

std::uint16_t DLL_HDGetCardInformation(std::uint16_t card, char* buffer, std::uint16_t capacity)
{
    if (!buffer || capacity == 0) {
        return platform::hd717::kStatusRefused;
    }
    buffer[0] = '\0';
    std::uint16_t status = platform::hd717::kStatusRefused;
    withCard(card, [&](Card& c) {
        // All there is to say of a card is why its line cannot be used, when that is so.
        if (c.port || c.lineProblem.empty()) {
            return;
        }
        const std::size_t n = std::min<std::size_t>(c.lineProblem.size(), capacity - 1u);
        std::memcpy(buffer, c.lineProblem.data(), n);
        buffer[n] = '\0';
        status = platform::hd717::kStatusOk;
    });
    return status;
}

}  // extern "C"
