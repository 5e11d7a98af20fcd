/*
 * Checks the handle wrappers' ownership on a real file opened with share mode 0, where a second
 * open fails as long as the first handle lives.
 */
#include "tandrel/win/handles.h"

#include <gtest/gtest.h>

#include <string>

using namespace tandrel::win;

namespace {

// GetTempPathW ends its result with a backslash, and the process id keeps parallel runs apart.
std::wstring TempName(const wchar_t* tag) {
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + L"tandrel-" + tag + L"-" + std::to_wstring(::GetCurrentProcessId());
}

// Exclusive access shows whether another handle to the file is still open.
UniqueFile OpenExclusive(const std::wstring& path) {
    return UniqueFile(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

} // namespace

TEST(Handles, AFailedCreateFileIsAnEmptyFileHandle) {
    UniqueFile f(::CreateFileW(L"Z:\\no\\such\\folder\\file.txt", GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(f);
    EXPECT_EQ(f.get(), INVALID_HANDLE_VALUE);
    // The empty values differ by type: CreateFileW reports failure with INVALID_HANDLE_VALUE, not
    // null.
    EXPECT_EQ(UniqueFile().get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(UniqueHandle().get(), nullptr);
}

TEST(Handles, AFileIsClosedByItsLastOwnerOnly) {
    const std::wstring path = TempName(L"handles");
    {
        UniqueFile first = OpenExclusive(path);
        ASSERT_TRUE(first);
        EXPECT_FALSE(OpenExclusive(path)) << "the file is open";
        UniqueFile second = std::move(first);
        EXPECT_FALSE(first);
        second.reset(second.get()); // the same handle again: kept, not closed
        EXPECT_FALSE(OpenExclusive(path)) << "moving or re-setting closed the file";
        second.reset();
        // The probe's own handle is a temporary closed at the end of this statement, so it does
        // not block the deletion below.
        EXPECT_TRUE(OpenExclusive(path)) << "reset left the file open";
    }
    EXPECT_TRUE(::DeleteFileW(path.c_str()));
}
