#pragma once
// Decoding pictures ahead of their first draw: while it is running, every picture loaded is
// decoded on a few worker threads, so a screen's pictures decode side by side while the rest of
// start-up (the window, the GL driver) goes on, instead of one after another inside the first
// frame. A renderer asking for pixels waits for its picture's decode if it is still running.
// Off unless a backend that draws starts it: the headless runner never decodes anything, and the
// browser build (no threads) decodes on first use as before.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

/// One picture's decode, shared by the worker doing it and the texture waiting for it.
struct DecodedPicture;

/// Frees pixels the PNG decoder made.
struct FreeDecodedPixels {
    void operator()(std::uint8_t* pixels) const;
};
/// RGBA pixels as the decoder made them (kept as they are: a large picture is never copied).
using DecodedPixels = std::unique_ptr<std::uint8_t, FreeDecodedPixels>;

class PictureDecoder {
public:
    /// Starts `workers` threads (at least one) that decode every picture loaded from now on.
    /// Does nothing in builds without threads.
    static void start(int workers);
    /// Finishes the decodes under way, drops those not begun and joins the threads.
    static void stop();
    static bool running();
    /// The most decoded bytes that waited at once (decodes under way included) since start().
    static std::size_t mostWaitingBytes();
    /// The most decoded bytes let wait before the workers leave pictures to their first draw.
    static std::size_t waitingCap();
    /// Queues the decode of the PNG at `path` (null when not running).
    static std::shared_ptr<DecodedPicture> submit(const std::string& path);
    /// Waits for `job` and takes its RGBA pixels and size (null pixels when decoding failed).
    /// False when the job was never begun (the pool stopped first, or too many decoded pixels were
    /// waiting): the caller decodes the picture itself.
    static bool take(DecodedPicture& job, DecodedPixels& pixels, int& width, int& height);
    /// Decodes the PNG at `path` on the calling thread (null when it cannot).
    static DecodedPixels decodeNow(const std::string& path, int& width, int& height);
};

}  // namespace eng
