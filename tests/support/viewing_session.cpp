// The checked viewing session: the script that drives WinMain, the checks after each step
// and at exit, and the expected copies worked out from the reference pictures.
#include "tests/support/viewing_session.h"


#include <algorithm>
#include <optional>

#include "common/buffers.h"
#include "common/commands.h"
#include "common/library_state.h"
#include "common/program.h"
#include "platform/byte_layout.h"
#include "platform/core/inspect.h"
#include "platform/sim/sim.h"
#include "platform/windows.h"
#include "tests/support/open_descriptors.h"

namespace {

// Runs the program's WinMain on the simulated desktop with a script that extends itself: a
// callback checks the result of the last input, then queues the next one, until Escape ends the
// session. After a step Session compares message boxes, globals, caption, drawn texts and screen
// with the reference library, and after a copy key it compares the clipboard. Broken rules are
// collected as texts instead of stopping the run, so an empty list means success. Once the library
// has closed, the remaining steps check that it stays closed.
constexpr COLORREF kBlackPixel = RGB(0, 0, 0);
constexpr COLORREF kWhitePixel = RGB(255, 255, 255);

std::vector<std::string> TextsDrawn(const std::vector<std::string>& log) {
    std::vector<std::string> texts;
    const std::string prefix = "TextOut(";
    for (const std::string& call : log) {
        if (call.compare(0, prefix.size(), prefix) == 0) {
            // Cuts off the prefix and the closing bracket, so "TextOut(Hello)" gives "Hello".
            texts.push_back(call.substr(prefix.size(), call.size() - prefix.size() - 1));
        }
    }
    return texts;
}

// Holds references to the plan and the library, and its callbacks capture this, so all three must
// stay in place until WinMain returns. The counters are not reset by Run, so an object serves one
// session.
class Session {
public:
    Session(const ViewingPlan& plan, const ReferenceLibrary& library)
        : plan_(plan), library_(library) {}

    std::vector<std::string> Run() {
        gLibrary = LibraryState{};  // as a program just started has it
        const int descriptorsBefore = OpenDescriptorCount();
        // The menu choice sits in a callback because gMainWindow has no window yet; WinMain
        // creates it, and the lambda reads the handle when the script reaches it.
        SimThen([] { SimChooseMenu(gMainWindow, kCommandLoadLibrary); });
        SimAnswerOpenFile(plan_.chosenPath);
        SimThen([this] { AfterStep(); });
        // Blocks until the session ends; the step and copy checks run inside this call, as
        // callbacks of the script.
        const int result = WinMain(CoreProgramInstance(), nullptr, "", SW_SHOWNORMAL);
        if (result != 0) Violation("WinMain returned " + std::to_string(result));
        if (SimScriptRanOut()) Violation("the session did not reach its exit");
        if (gMainWindow != nullptr) Violation("the main window handle outlived the loop");
        const int blocks = SimLiveGlobalBlocks();
        // A block put on the clipboard belongs to the clipboard, not the program, so one may
        // remain at exit if a copy was made.
        const int clipboardBlocks = SimClipboardData(CF_DIB).has_value() ? 1 : 0;
        if (blocks != clipboardBlocks) {
            Violation(std::to_string(blocks) + " global blocks left at exit");
        }
        if (OpenDescriptorCount() != descriptorsBefore) Violation("a descriptor left open");
        return violations_;
    }

private:
    void Violation(const std::string& what) {
        // The checks at exit carry the number of the last step reached.
        violations_.push_back("step " + std::to_string(step_) + ": " + what);
    }

    // The step after the checks of this one: another F2, the copies, or the exit.
    void QueueNext() {
        // With steps at 2, the checks run for steps 0, 1 and 2, with F2 pressed twice, and then
        // Escape is sent.
        if (step_ < plan_.steps) {
            SimPressKey(VK_F2);
            SimThen([this] {
                // Counted up only after the key has been handled, since the expected picture and
                // message are looked up by step_.
                ++step_;
                AfterStep();
            });
            return;
        }
        SimPressKey(VK_ESCAPE);
    }

    void AfterStep() {
        const std::vector<std::string> log = SimTakeCallLog();
        CheckStep(log);
        // The last step is copied even when the plan does not ask for copies throughout.
        if (plan_.copyEveryStep || step_ == plan_.steps) {
            QueueCopy(0);
        } else {
            QueueNext();
        }
    }

    void QueueCopy(size_t which) {
        // Key and command are paired by position, and the 3 below is the number of pairs, so the
        // three must change together.
        static constexpr WPARAM kKeys[] = {VK_F3, VK_F4, VK_F5};
        static constexpr WPARAM kCommands[] = {kCommandCopy, kCommandThinCopy, kCommandSmallCopy};
        if (which == 3) {
            QueueNext();
            return;
        }
        SimPressKey(kKeys[which]);
        // The next copy key is queued after this check, so the clipboard still holds the copy
        // being checked. After the third copy the script moves on to the next step.
        SimThen([this, which] {
            CheckCopy(kCommands[which]);
            QueueCopy(which + 1);
        });
    }

    // What this step must show: a picture, or nothing after the message that closed.
    const ExpectedPicture* ExpectedShown() const {
        if (!library_.refusal.empty() || library_.pictures.empty()) return nullptr;
        const size_t count = library_.pictures.size();
        const size_t k = static_cast<size_t>(step_);
        if (!library_.failureAfterLast.empty() && k >= count) return nullptr;
        // F2 wraps round when no failure is expected after the last picture: with 3 pictures, step
        // 4 shows index 4 % 3 = 1. With such a failure, step 3 and later show nothing.
        return &library_.pictures[k % count];
    }
    // The message this step shows when nothing goes wrong with the files.
    std::string ExpectedMessage() const {
        if (step_ == 0 && !library_.refusal.empty()) return library_.refusal;
        // Holds for a single step, the one just past the last picture: with 3 pictures, step 3. In
        // an empty library that is step 0.
        if (library_.refusal.empty() && static_cast<size_t>(step_) == library_.pictures.size()) {
            return library_.failureAfterLast;
        }
        return "";
    }

    bool PlausibleFaultMessage(const std::string& text) const {
        // A scheduled fault may strike either file, on opening or on reading, so four texts are
        // accepted.
        for (const std::string& path : {library_.dataPath, library_.namesPath}) {
            if (text == "Error! Unable to open " + path + "." ||
                text == "Error! Unable to read " + path + ".") {
                return true;
            }
        }
        return false;
    }

    void CheckStep(const std::vector<std::string>& log) {
        const auto& boxes = SimMessageBoxes();
        // The list of boxes grows through the session, so the difference from the last count gives
        // the new ones.
        const size_t fresh = boxes.size() - messagesSeen_;
        messagesSeen_ = boxes.size();
        if (closed_) {
            if (fresh != 0) Violation("a message after the library was closed");
            CheckClosed();
            return;
        }
        const std::string expected = ExpectedMessage();
        if (fresh > 1) Violation(std::to_string(fresh) + " messages at once");
        if (fresh == 0 && !expected.empty()) Violation("no message, expected: " + expected);
        if (fresh != 0) {
            const SimMessageBox& box = boxes.back();
            // The regular message stays acceptable in a plan with faults, since a fault need not
            // have been met by this step.
            const bool right =
                box.text == expected || (plan_.faultsScheduled && PlausibleFaultMessage(box.text));
            if (!right) Violation("message \"" + box.text + "\", expected \"" + expected + "\"");
            // Compared for equality, so any further flag is also reported.
            if (box.flags != MB_ICONHAND) Violation("a message without the stop icon");
            closed_ = true;
            CheckClosed();
            return;
        }
        const ExpectedPicture* picture = ExpectedShown();
        // No message came, though nothing should be on show. A missing message has been noted
        // above; the library is still held to the closed state from here on.
        if (picture == nullptr) {
            closed_ = true;
            CheckClosed();
            return;
        }
        CheckPicture(*picture, log);
    }

    void CheckClosed() {
        if (gLibrary.loaded != 0) Violation("still loaded after its message");
        if (gLibrary.dataFile != -1 || gLibrary.partnerStream != nullptr ||
            gLibrary.namesTable != nullptr) {
            Violation("a file or the names table kept after the library closed");
        }
        if (CoreWindowText(gMainWindow) != kDefaultCaption) Violation("caption not reset");
        // The closed state has the geometry of a small picture: 176 pixels take 22 bytes, padded
        // to 24, and 24 * 104 = 2496.
        CheckGeometry(176, 104, 2496);
    }

    // The size is kept both in gLibrary and in the display header, and the two must agree with the
    // picture, so they are checked separately.
    void CheckGeometry(int width, int height, uint32_t sizeImage) {
        if (gLibrary.displayWidth != width || gLibrary.displayHeight != height) {
            Violation("display size " + std::to_string(gLibrary.displayWidth) + " x " +
                      std::to_string(gLibrary.displayHeight) + ", expected " +
                      std::to_string(width) + " x " + std::to_string(height));
        }
        if (ReadLe32(gDisplayHeader + bitmap_header::kWidth) != static_cast<uint32_t>(width) ||
            ReadLe32(gDisplayHeader + bitmap_header::kHeight) != static_cast<uint32_t>(height) ||
            ReadLe32(gDisplayHeader + bitmap_header::kSizeImage) != sizeImage) {
            Violation("display bitmap header does not describe the picture");
        }
    }

    void CheckPicture(const ExpectedPicture& picture, const std::vector<std::string>& log) {
        if (gLibrary.loaded != 1) Violation("a picture on show but not loaded");
        if (CoreWindowText(gMainWindow) != "Now Clipping " + plan_.storedName) {
            Violation("caption \"" + CoreWindowText(gMainWindow) + "\"");
        }
        const int width = picture.DisplayWidth();
        const int height = picture.DisplayHeight();
        // Rounds the width up to whole bytes before the row is padded: a width of 177 needs 23
        // bytes, not 22.
        const uint32_t line = PaddedRowBytes(static_cast<uint32_t>(width + 7) / 8);
        CheckGeometry(width, height, line * static_cast<uint32_t>(height));
        // Compares as many bytes as the record has; whatever lies behind them in the buffer is
        // ignored.
        if (!std::equal(picture.stored.begin(), picture.stored.end(), gRawPicture)) {
            Violation("raw picture buffer differs from the stored record");
        }
        CheckTexts(picture, log);
        CheckScreen(picture);
        // Set even when the checks above found something wrong, so the copies are still compared
        // with the picture that should be there. It is not cleared on closing, which is why
        // CheckCopy looks at closed_ first.
        shown_ = &picture;
    }

    void CheckTexts(const ExpectedPicture& picture, const std::vector<std::string>& log) {
        std::vector<std::string> expected = {picture.name};
        // A negative number marks a picture shown without one; otherwise the number line is
        // expected before the name.
        if (picture.number >= 0) {
            expected.insert(expected.begin(), "Picture #" + std::to_string(picture.number));
        }
        const std::vector<std::string> texts = TextsDrawn(log);
        // Only the end of the log is compared, as it may hold earlier texts too. The size test
        // comes first so that the iterator cannot step back past the beginning.
        if (texts.size() < expected.size() ||
            !std::equal(expected.begin(), expected.end(),
                        texts.end() - static_cast<std::ptrdiff_t>(expected.size()))) {
            Violation("texts drawn are not \"" + expected.back() + "\" and its number");
        }
    }

    void CheckScreen(const ExpectedPicture& picture) {
        const SurfaceView surface = CoreWindowSurface(gMainWindow);
        const int width = picture.DisplayWidth();
        const int height = picture.DisplayHeight();
        // The picture is centred in the picture area: a width of 176 starts 88 pixels left of the
        // middle.
        const int left = gOriginX + kPictureAreaSize / 2 - width / 2;
        const int top = gOriginY + kPictureAreaSize / 2 - height / 2;
        // Starts at the first visible row: with top at -10 that is row 10. Columns are clipped the
        // same way below.
        for (int y = std::max(0, -top); y < height && top + y < surface.height; ++y) {
            const std::vector<uint8_t> black = picture.DisplayRow(y);
            const COLORREF* screen = surface.pixels + static_cast<ptrdiff_t>(top + y) * surface.width;
            for (int x = std::max(0, -left); x < width && left + x < surface.width; ++x) {
                const COLORREF want = black[static_cast<size_t>(x)] ? kBlackPixel : kWhitePixel;
                if (screen[left + x] != want) {
                    Violation("screen pixel " + std::to_string(x) + "," + std::to_string(y) +
                              " of the picture is wrong");
                    // One wrong pixel is enough; going on could add a violation for thousands of
                    // others.
                    return;
                }
            }
        }
    }

    void CheckCopy(WPARAM command) {
        const std::optional<std::vector<BYTE>> data = SimClipboardData(CF_DIB);
        if (closed_ || shown_ == nullptr) {
            // With nothing on show a copy key must leave the clipboard as it was. Before any copy
            // both sides are empty optionals, which compare equal.
            if (data != lastCopy_) Violation("the clipboard changed with nothing on show");
            return;
        }
        if (!data.has_value()) {
            Violation("no copy on the clipboard");
            return;
        }
        // Remembered before it is checked, so a faulty copy is reported once and not again as a
        // change later.
        lastCopy_ = data;
        const std::string problem = CopyProblem(*shown_, command, *data);
        if (!problem.empty()) Violation(problem);
    }

    // The copy of picture that command makes, from the copy rules alone.
    static std::string CopyProblem(const ExpectedPicture& picture, WPARAM command,
                                   const std::vector<BYTE>& dib) {
        // For a 176 x 104 picture doubled sideways, the plain copy is 176 x 104, the thin one 88 x
        // 104 and the small one 88 x 52. Without that doubling the width is kept in all three.
        const bool halfWidth = picture.doubledSideways && command != kCommandCopy;
        const bool halfHeight = command == kCommandSmallCopy;
        const int width = picture.DisplayWidth() / (halfWidth ? 2 : 1);
        const int height = picture.DisplayHeight() / (halfHeight ? 2 : 1);
        // Display widths are taken to be such that the copy's width divides by 8: 88 gives 11
        // bytes, padded to 12.
        const uint32_t stride = PaddedRowBytes(static_cast<uint32_t>(width) / 8);
        if (dib.size() != bitmap_header::kOneBitHeaderSize + stride * static_cast<size_t>(height)) {
            return "copy of " + std::to_string(dib.size()) + " bytes";
        }
        const uint32_t sourceLine =
            PaddedRowBytes(static_cast<uint32_t>(picture.DisplayWidth()) / 8);
        // The header's size is expected to be the display picture's size halved, not the stride
        // times the height: 2496 / 2 / 2 = 624. The two can differ where padding does not halve
        // evenly, as for a width of 208, whose line takes 28 bytes and half of it 16.
        const uint32_t sizeImage = sourceLine * static_cast<uint32_t>(picture.DisplayHeight()) /
                                   (halfWidth ? 2 : 1) / (halfHeight ? 2 : 1);
        const uint8_t* h = dib.data();
        // White must have all four palette bytes at FF, the reserved one included, and black all
        // four at 0.
        const bool headerRight =
            ReadLe32(h) == bitmap_header::kInfoHeaderSize &&
            ReadLe32(h + bitmap_header::kWidth) == static_cast<uint32_t>(width) &&
            ReadLe32(h + bitmap_header::kHeight) == static_cast<uint32_t>(height) &&
            ReadLe16(h + bitmap_header::kPlanes) == 1 &&
            ReadLe16(h + bitmap_header::kBitCount) == 1 &&
            ReadLe32(h + bitmap_header::kCompression) == 0 &&
            ReadLe32(h + bitmap_header::kSizeImage) == sizeImage &&
            ReadLe32(h + bitmap_header::kClrUsed) == 2 &&
            ReadLe32(h + bitmap_header::kPaletteWhite) == 0xFFFFFFFF &&
            ReadLe32(h + bitmap_header::kPaletteBlack) == 0;
        if (!headerRight) return "copy header is wrong";
        const uint8_t* rows = h + bitmap_header::kOneBitHeaderSize;
        for (int y = 0; y < height; ++y) {
            // A bitmap of positive height is stored bottom row first, so in a copy 52 high the top
            // row is stored row 51.
            const uint8_t* row = rows + static_cast<size_t>(height - 1 - y) * stride;
            // At half height the copy keeps the second display row of each pair: row 0 comes from
            // 1 and row 3 from 7.
            const std::vector<uint8_t> black = picture.DisplayRow(halfHeight ? 2 * y + 1 : y);
            for (int x = 0; x < width; ++x) {
                const auto at = [&black](int column) { return black[static_cast<size_t>(column)]; };
                // At half width two neighbours merge, and black wins: pixel 5 is black if display
                // column 10 or 11 is.
                const bool want = halfWidth ? (at(2 * x) | at(2 * x + 1)) != 0 : at(x) != 0;
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x20.
                const bool got = (row[x / 8] & (0x80 >> (x % 8))) != 0;
                if (got != want) {
                    return "copy " + std::to_string(command) + " pixel " + std::to_string(x) + "," +
                           std::to_string(y) + " differs from the screen";
                }
            }
        }
        return "";
    }

    const ViewingPlan& plan_;
    const ReferenceLibrary& library_;
    std::vector<std::string> violations_;
    // The number of F2 presses handled, which also selects the expected picture.
    int step_ = 0;
    size_t messagesSeen_ = 0;
    // Goes from false to true once and stays there, because the script does not load a library
    // again.
    bool closed_ = false;
    // Points into library_.pictures and is null until a picture has been checked.
    const ExpectedPicture* shown_ = nullptr;
    std::optional<std::vector<BYTE>> lastCopy_;
};

}  // namespace

std::vector<std::string> RunViewingSession(const ViewingPlan& plan,
                                           const ReferenceLibrary& library) {
    // A new Session for every call, so counts and the remembered copy do not carry over.
    Session session(plan, library);
    return session.Run();
}
