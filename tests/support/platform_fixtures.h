// Fixtures for the platform's own tests: resources of our own making (bitmaps, icons,
// accelerator tables, dialog templates) under a test instance, and a window class whose
// procedure records what it receives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/resource_table.h"
#include "platform/windows.h"
#include "tests/support/temp_directory.h"

using PlatformBytes = std::vector<uint8_t>;

// A device-independent bitmap without file header: rows of palette indices given top row
// first, stored bottom-up as the format wants.
PlatformBytes MakeDib(int width, uint16_t bitCount, const std::vector<RGBQUAD>& palette,
                      const std::vector<std::vector<uint8_t>>& rowsTopFirst);

// A .ico file with one 32 x 32 16-colour image: indices and mask (true = transparent)
// given top row first.
PlatformBytes MakeIcon(const std::vector<RGBQUAD>& palette,
                       const std::vector<std::vector<uint8_t>>& indices,
                       const std::vector<std::vector<bool>>& transparent);

struct AccelSpec {
    BYTE flags;
    uint16_t key;
    uint16_t command;
};
PlatformBytes MakeAccelerators(const std::vector<AccelSpec>& entries);

struct ControlSpec {
    uint32_t style;
    int16_t x, y, width, height;
    int16_t id;
    std::string className;
    std::string text;
};
PlatformBytes MakeDialogTemplate(uint32_t style, int16_t x, int16_t y, int16_t width,
                                 int16_t height, const std::string& caption,
                                 const std::vector<ControlSpec>& controls);

// Resources gathered by a test and offered under an instance of their own.
class TestResources {
public:
    TestResources& Add(uint16_t typeId, const std::string& name, PlatformBytes bytes);
    TestResources& AddNamedType(const std::string& typeName, const std::string& name,
                                PlatformBytes bytes);
    // The instance over what was added so far; add nothing afterwards.
    HINSTANCE Instance();

private:
    struct Stored {
        std::string typeName;
        std::string name;
        PlatformBytes bytes;
        uint16_t typeId;
    };
    std::vector<std::unique_ptr<Stored>> stored_;
    std::vector<ResourceEntry> entries_;
    ResourceTable table_{};
};

// A window class "PLATFORMTEST" whose procedure logs each message and can be told how to
// answer; everything else goes to DefWindowProc.
struct SeenMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<SeenMessage>& SeenMessages();
// When set, called for each message before the default handling; returning true means
// handled (with the result in *result).
using MessageHook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void SetMessageHook(MessageHook hook);
extern const char* const kTestClassName;
// Registers the class with that background brush (after SimReset it must be done again).
void RegisterTestClass(HBRUSH background = nullptr);
HWND CreateTestWindow(DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                      HMENU menu = nullptr);
std::vector<UINT> SeenMessageIds();
