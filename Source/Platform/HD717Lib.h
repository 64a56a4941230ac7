#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/VendorLinePort.h"

// Our stand-in for the HD717 card library: the 34 entry points the adapter binds by name, over a
// model of the card (SCC write registers, the rate from WR12/WR13, RR1 latches, receive and
// transmit FIFOs, receive DMA (without it a frame is lost, except one heard while the card sends,
// which waits for it), the RS-422 driver gating the line). Each card sits on a line port; what
// arrived there is taken in on every call, in the order of the line. Built into
// libHD717Lib.so beside the program, and linked in-process for the tests. Every entry point takes
// the model's one lock once and calls nothing that takes it again.

extern "C" {
using HD717CardFn = void (*)(std::uint16_t card);
using HD717ReadSCCRegFn = std::uint8_t (*)(std::uint16_t card, std::uint8_t reg);
using HD717WriteSCCRegFn = void (*)(std::uint16_t card, std::uint8_t reg, std::uint8_t value);
using HD717RxDataFromFIFOFn = std::uint16_t (*)(std::uint8_t* buffer, std::uint32_t* count);
using HD717TxData2FIFOFn = std::uint16_t (*)(std::uint8_t* buffer, std::uint32_t* count,
                                             std::uint32_t* extra);
using HD717BuffInitFn = void (*)(std::uint16_t card, std::uint32_t size);
using HD717SetOperatingModeFn = void (*)(std::uint16_t card, std::uint16_t mode);
using HD717FindCardFn = std::uint16_t (*)(std::uint16_t card);
using HD717GetTypeFn = void (*)(std::uint16_t card, char* buffer, std::uint16_t capacity);
using HD717GetCardInformationFn = std::uint16_t (*)(std::uint16_t card, char* buffer,
                                                    std::uint16_t capacity);

std::uint8_t DLL_ReadSCCReg(std::uint16_t card, std::uint8_t reg);
std::uint16_t DLL_HDRxDataFromFIFO(std::uint8_t* buffer, std::uint32_t* count);
void DLL_EnableRXDMA(std::uint16_t card);
void DLL_DisableRXDMA(std::uint16_t card);
void DLL_WriteSCCReg(std::uint16_t card, std::uint8_t reg, std::uint8_t value);
void DLL_DisableSCCPClk(std::uint16_t card);
void DLL_DisableHD717Interrupts(std::uint16_t card);
void DLL_DisableTXDMA(std::uint16_t card);
void DLL_DisableLRDTX(std::uint16_t card);
void DLL_Disable422TXDriver(std::uint16_t card);
void DLL_DisableSCCTRxCPinDriver(std::uint16_t card);
void DLL_DisableLRDBaud(std::uint16_t card);
void DLL_HDTXBuffRelease(std::uint16_t card);
void DLL_HDRXBuffRelease(std::uint16_t card);
void DLL_SetOperatingMode(std::uint16_t card, std::uint16_t mode);
void DLL_PutCardIntoKnownState(std::uint16_t card);
void DLL_MaskSCCInterrupt(std::uint16_t card);
void DLL_MaskLRDTXInterrupt(std::uint16_t card);
void DLL_MaskLRDRXInterrupt(std::uint16_t card);
void DLL_MaskTX4KFIFOHInterrupt(std::uint16_t card);
void DLL_MaskRX4KFIFOInterrupt(std::uint16_t card);
void DLL_MaskTX4KFIFOEInterrupt(std::uint16_t card);
void DLL_MakeTXClkInternal(std::uint16_t card);
void DLL_MakeRXClkInternal(std::uint16_t card);
void DLL_DisableSCCTRClk(std::uint16_t card);
void DLL_EnableSCCPClk(std::uint16_t card);
void DLL_HDTXBuffInit(std::uint16_t card, std::uint32_t size);
void DLL_HDRXBuffInit(std::uint16_t card, std::uint32_t size);
void DLL_HDTXSetAutoStart(std::uint16_t card);
void DLL_Enable422TXDriver(std::uint16_t card);
std::uint16_t DLL_HDTxData2FIFO(std::uint8_t* buffer, std::uint32_t* count, std::uint32_t* extra);
std::uint16_t DLL_FindHD717Card(std::uint16_t card);
void DLL_GetHD717Type(std::uint16_t card, char* buffer, std::uint16_t capacity);
std::uint16_t DLL_HDGetCardInformation(std::uint16_t card, char* buffer, std::uint16_t capacity);
}

namespace platform::hd717 {

constexpr const char* kLibraryFileName = "libHD717Lib.so";
// The card's own PCLK, from which the baud-rate generator runs.
constexpr std::int32_t kCardClockHz = 16000000;
constexpr std::uint16_t kStatusOk = 0;
constexpr std::uint16_t kStatusNoBuffer = 1;
constexpr std::uint16_t kStatusRefused = 2;
constexpr std::uint16_t kStatusOverflow = 3;
// What DLL_FindHD717Card answers besides 0 (a card answers): no card at that number, a card
// whose line another process holds, or a card whose line cannot be used (its folder is not the
// user's own private one); DLL_HDGetCardInformation then gives the cause.
constexpr std::uint16_t kFindNoCard = 1;
constexpr std::uint16_t kFindCardInUse = 5;
constexpr std::uint16_t kFindLineUnusable = 6;

// The names and addresses of the 34 entry points, in the order the adapter binds them.
std::map<std::string, void*> entryPoints();
constexpr int kEntryPointCount = 34;
extern const char* const kEntryPointNames[kEntryPointCount];

// Puts a card (0 or 1) into its slot, on a line port it keeps; the type name is what the card
// reports.
void attachCard(std::uint16_t number, std::shared_ptr<VendorLinePort> port,
                const std::string& typeName = "HD717");
// Puts a card into its slot whose line port is taken when the library finds the card and let go
// when the card is shut down (DLL_SetOperatingMode with 0). While another process holds the port,
// DLL_FindHD717Card answers kFindCardInUse; while the opener says why the line cannot be used,
// kFindLineUnusable, and DLL_HDGetCardInformation writes that cause (status kStatusOk).
void attachCardOnDemand(std::uint16_t number, LinePortOpener opener,
                        const std::string& typeName = "HD717");
// Empties both slots (the library then finds no card).
void detachCards();
// The cards of the program (from the lines file), asked for on the first entry with both slots
// empty. The source runs with no lock of the library held. Null: nothing is asked. Returns the
// previous one.
struct CardSlot {
    std::uint16_t number = 0;
    LinePortOpener opener;
    std::string typeName = "HD717";
};
using CardSource = std::function<std::vector<CardSlot>()>;
CardSource setCardSource(CardSource source);

// What a test may look at.
struct CardState {
    bool present = false;
    bool onLine = false;  // the card holds its line port
    bool pclk = false;
    bool rxDma = false;
    bool txDma = false;
    bool driver422 = false;
    bool buffers = false;
    std::uint8_t wr[16] = {};
    std::uint8_t wr7Prime = 0;
    std::int32_t rateBps = 0;  // from WR12/WR13
    std::size_t rxFifoBytes = 0;
    std::size_t heldBytes = 0;
    std::uint32_t framesSent = 0;
};
CardState cardState(std::uint16_t number);

}  // namespace platform::hd717
