/*
 * Checks the binding to the external framing library: that wrap and unwrap round-trip a message
 * with its high and low values, how large a frame may be, and what failed calls leave behind. It
 * also checks how the library file is found. A binding that could not load answers -1 from both
 * calls, and each object keeps its own load.
 */
#include "Comms/Ip/OstrelDLLFunc.h"
#include "Comms/Ip/DataPacket.h"
#include "Platform/ExecutablePath.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Gives bytes that differ from their neighbours, i*13+1 cut to a byte, so a message that is cut or
// shifted no longer compares equal; bytes 0..3 are 1, 14, 27, 40.
ByteSequence pattern(std::size_t size)
{
    ByteSequence bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.append(static_cast<std::uint8_t>(i * 13 + 1));
    return bytes;
}

// The expected 27-byte frame for the one-byte message 0x11 with high 0x80 and low 0x01, compared
// whole.
const ByteSequence OneByteFrame{0x00, 0x00, 0x00, 0x17, 0x80, 0x01, 0x11, 0,    0,
                                0,    0,    0,    0,    0,    0,    0,    0,    0,
                                0,    0,    0,    0,    0,    0x9B, 0x40, 0x64, 0x4F};

// Points "the executable's folder" somewhere else for one test.
class ScopedExecutableFolder {
public:
    // The destructor resets the folder to an empty path, so an inner instance would also clear an
    // outer one; instances must not nest.
    explicit ScopedExecutableFolder(const std::filesystem::path& folder)
    {
        platform::overrideExecutableFolder(folder);
    }
    ~ScopedExecutableFolder() { platform::overrideExecutableFolder({}); }
};

// A binding with no library must return -1 from both calls and empty the destination even when it
// already held bytes. Unwrap must also leave the high output at 0xEE.
void expectMissing(OstrelDLLFunc& binding)
{
    EXPECT_FALSE(binding.isLoaded());
    DataPacket destination(ByteSequence{1, 2, 3});
    std::uint8_t high = 0xEE, low = 0xEE;
    EXPECT_EQ(binding.wrap(0x80, 0x01, DataPacket(ByteSequence{0x11}), destination, false), -1);
    EXPECT_EQ(destination.getLength(), 0u);
    destination.append(OneByteFrame.data(), 3);
    EXPECT_EQ(binding.unwrap(DataPacket(OneByteFrame), destination, high, low, false), -1);
    EXPECT_EQ(destination.getLength(), 0u);
    EXPECT_EQ(high, 0xEE);
}

}  // namespace

TEST(OstrelDLLFunc, WrapsAndUnwrapsThroughTheLoadedLibrary)
{
    OstrelDLLFunc binding;
    ASSERT_TRUE(binding.isLoaded()) << "libOstrel.so must lie beside the test program";
    DataPacket frame;
    ASSERT_EQ(binding.wrap(0x80, 0x01, DataPacket(ByteSequence{0x11}), frame, false), 0);
    EXPECT_EQ(frame.toByteSequence(), OneByteFrame);

    DataPacket message;
    std::uint8_t high = 0, low = 0;
    ASSERT_EQ(binding.unwrap(frame, message, high, low, false), 0);
    EXPECT_EQ(message.toByteSequence(), ByteSequence{0x11});
    EXPECT_EQ(high, 0x80);
    EXPECT_EQ(low, 0x01);

    // A frame wrapped with the last flag set unwraps only when unwrap sets it too; without it the
    // call fails with 4 and the message is left empty.
    ASSERT_EQ(binding.wrap(0x80, 0x00, DataPacket(ByteSequence{0x11}), frame, true), 0);
    EXPECT_EQ(binding.unwrap(frame, message, high, low, false), 4);
    EXPECT_EQ(message.getLength(), 0u);
    EXPECT_EQ(binding.unwrap(frame, message, high, low, true), 0);
    EXPECT_EQ(high, 0x80);
    EXPECT_EQ(low, 0x00);
}

TEST(OstrelDLLFunc, FramesUpTo998Bytes)
{
    OstrelDLLFunc binding;
    DataPacket frame(ByteSequence{9, 9, 9});
    // One data byte gives a 27-byte frame, so 26 bytes are added, and 998 + 26 = 1024, the largest
    // frame; the 9, 9, 9 that the frame held are replaced, not extended.
    ASSERT_EQ(binding.wrap(0x80, 0x01, DataPacket(pattern(998)), frame, false), 0);
    EXPECT_EQ(frame.getLength(), 1024u);
    DataPacket message;
    std::uint8_t high = 0, low = 0;
    EXPECT_EQ(binding.unwrap(frame, message, high, low, false), 0);
    EXPECT_EQ(message.toByteSequence(), pattern(998));

    // At 999 bytes the frame would be 1025 long, so wrap fails with 1 and clears the frame it
    // filled before.
    EXPECT_EQ(binding.wrap(0x80, 0x01, DataPacket(pattern(999)), frame, false), 1);
    EXPECT_EQ(frame.getLength(), 0u);
    // Cut at 1024 on the way in, a longer message cannot be framed either.
    EXPECT_EQ(binding.wrap(0x80, 0x01, DataPacket(pattern(1500)), frame, false), 1);
    EXPECT_EQ(frame.getLength(), 0u);
}

TEST(OstrelDLLFunc, AFailedUnwrapLeavesTheDestinationEmpty)
{
    OstrelDLLFunc binding;
    ByteSequence bad = OneByteFrame;
    // Changing the last of the 27 bytes makes unwrap reject the frame with 5 and empty a message
    // that held a byte.
    bad[26] = 0x4E;
    DataPacket message(ByteSequence{7});
    std::uint8_t high = 0, low = 0;
    EXPECT_EQ(binding.unwrap(DataPacket(bad), message, high, low, false), 5);
    EXPECT_EQ(message.getLength(), 0u);

    // A frame over 1024 bytes is cut, and its length field then no longer fits.
    ByteSequence huge = pattern(1200);
    huge[0] = 0;
    huge[1] = 0;
    huge[2] = 0x04;
    huge[3] = 0xAC;  // 1196 = 1200 - 4
    // After the cut, 1024 - 4 = 1020 bytes follow the length field, fewer than the 1196 it names,
    // so unwrap fails with 3.
    EXPECT_EQ(binding.unwrap(DataPacket(huge), message, high, low, false), 3);
    EXPECT_EQ(message.getLength(), 0u);
}

TEST(OstrelDLLFunc, AMissingLibraryGivesMinusOne)
{
    OstrelDLLFunc absent("libNoSuchFramingLibrary.so");
    expectMissing(absent);
}

TEST(OstrelDLLFunc, OnlyTheExecutablesFolderIsSearched)
{
    // The real library is on disk, but not in this (empty) folder: nothing else may be tried.
    testsupport::TemporaryFolder empty("vesk-ostrel");
    ScopedExecutableFolder folder(empty.path());
    OstrelDLLFunc binding;
    expectMissing(binding);

    // Even a full path into the working folder is refused while the executable folder points
    // elsewhere.
    OstrelDLLFunc withPath((std::filesystem::current_path() / "libOstrel.so").string());
    expectMissing(withPath);
}

TEST(OstrelDLLFunc, ALibraryWithoutTheFunctionsGivesMinusOne)
{
    Dl_info info{};
    // dladdr on dlopen names the shared library that provides it, a real file without the framing
    // functions; canonical resolves links so its folder and name can be split.
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::dlopen), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    const std::filesystem::path other = std::filesystem::canonical(info.dli_fname);
    ScopedExecutableFolder folder(other.parent_path());
    OstrelDLLFunc binding(other.filename().string());
    expectMissing(binding);
}

TEST(OstrelDLLFunc, TheFileNameIsASetting)
{
    EXPECT_EQ(OstrelDLLFunc::libraryFileName(), "libOstrel.so");
    // The name is a setting shared by every binding made afterwards, so the test sets it back
    // before it ends.
    OstrelDLLFunc::setLibraryFileName("libRenamedOstrel.so");
    {
        OstrelDLLFunc binding;
        EXPECT_EQ(binding.getFileName(), "libRenamedOstrel.so");
        expectMissing(binding);
    }
    OstrelDLLFunc::setLibraryFileName("");
    EXPECT_EQ(OstrelDLLFunc::libraryFileName(), "libOstrel.so");
    OstrelDLLFunc binding;
    EXPECT_TRUE(binding.isLoaded());
}

TEST(OstrelDLLFunc, EachObjectKeepsItsOwnLoad)
{
    std::vector<std::unique_ptr<OstrelDLLFunc>> bindings;
    for (int i = 0; i < 3; ++i)
        bindings.push_back(std::make_unique<OstrelDLLFunc>());
    // Destroying the first object and unloading the second must not affect the third, which still
    // wraps the same frame.
    bindings.erase(bindings.begin());
    bindings.front()->unload();
    DataPacket frame;
    EXPECT_EQ(bindings.front()->wrap(0x80, 0x01, DataPacket(ByteSequence{0x11}), frame, false), -1);
    EXPECT_EQ(bindings.back()->wrap(0x80, 0x01, DataPacket(ByteSequence{0x11}), frame, false), 0);
    EXPECT_EQ(frame.toByteSequence(), OneByteFrame);
}

TEST(OstrelDLLFunc, ObjectsWithoutAFileNameShareOneResolution)
{
    OstrelDLLFunc first;
    OstrelDLLFunc second;
    ASSERT_TRUE(first.isLoaded());
    const std::filesystem::path path(first.getLoadedPath());
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path, std::filesystem::absolute(platform::executableFolder() / "libOstrel.so"));
    EXPECT_EQ(second.getLoadedPath(), first.getLoadedPath());
    // A named file is looked up on its own.
    OstrelDLLFunc named("libOstrel.so");
    EXPECT_EQ(named.getLoadedPath(), first.getLoadedPath());
    EXPECT_TRUE(named.isLoaded());
}
