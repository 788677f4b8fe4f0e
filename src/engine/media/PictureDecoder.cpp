#include "engine/media/PictureDecoder.h"

#include <stb_image.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

namespace {
// Decoded pixels waiting for their first draw (a decode under way counts what its header says it
// will make), and the most the workers let wait: past it they leave pictures to be decoded when
// first drawn, so a screen that loads many pictures it does not show at once never holds them all
// decoded. One screen-sized picture and a few buttons: what a screen's first frame draws.
std::atomic<std::size_t> gWaitingBytes{0};
std::atomic<std::size_t> gMostWaitingBytes{0};
constexpr std::size_t kMaxWaitingBytes = std::size_t(4) << 20;
}  // namespace

struct DecodedPicture {
    ~DecodedPicture() {
        if (pixels) gWaitingBytes -= std::size_t(width) * std::size_t(height) * 4;
    }
    std::string path;
    std::mutex lock;
    std::condition_variable ready;
    bool done = false;
    bool abandoned = false;  // never begun: the pool stopped first
    DecodedPixels pixels;
    int width = 0, height = 0;
};

namespace {

void decode(DecodedPicture& job) {
    // Room is taken before decoding, so workers decoding side by side never pass the cap together;
    // a single picture larger than the cap still decodes ahead when nothing else waits.
    int width = 0, height = 0, channels = 0;
    const std::size_t expected =
        stbi_info(job.path.c_str(), &width, &height, &channels) ? std::size_t(width) * std::size_t(height) * 4 : 0;
    std::size_t waiting = gWaitingBytes.load();
    do {
        if (waiting > 0 && waiting + expected > kMaxWaitingBytes) {
            std::lock_guard<std::mutex> hold(job.lock);
            job.abandoned = job.done = true;
            job.ready.notify_all();
            return;
        }
    } while (!gWaitingBytes.compare_exchange_weak(waiting, waiting + expected));
    for (std::size_t most = gMostWaitingBytes.load(); waiting + expected > most &&
                                                      !gMostWaitingBytes.compare_exchange_weak(most, waiting + expected);) {
    }
    DecodedPixels pixels = PictureDecoder::decodeNow(job.path, width, height);
    gWaitingBytes -= expected;
    if (pixels) gWaitingBytes += std::size_t(width) * std::size_t(height) * 4;
    std::lock_guard<std::mutex> hold(job.lock);
    job.pixels = std::move(pixels);
    job.width = width;
    job.height = height;
    job.done = true;
    job.ready.notify_all();
}

#ifndef __EMSCRIPTEN__
struct Pool {
    std::mutex lock;
    std::condition_variable work;
    std::deque<std::shared_ptr<DecodedPicture>> queue;
    std::vector<std::thread> threads;
    bool stopping = false;

    void loop() {
        for (;;) {
            std::shared_ptr<DecodedPicture> job;
            {
                std::unique_lock<std::mutex> hold(lock);
                work.wait(hold, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            // The only holder left is this thread: the texture went before it was ever drawn.
            if (job.use_count() > 1) decode(*job);
        }
    }
};

// Read and written without a lock, so start, stop and submit must not run at the same time as each
// other.
Pool* gPool = nullptr;
#endif

}  // namespace

std::size_t PictureDecoder::mostWaitingBytes() { return gMostWaitingBytes.load(); }

std::size_t PictureDecoder::waitingCap() { return kMaxWaitingBytes; }

void PictureDecoder::start(int workers) {
#ifndef __EMSCRIPTEN__
    if (gPool) return;
    gMostWaitingBytes = gWaitingBytes.load();
    gPool = new Pool();
    for (int i = 0; i < (workers < 1 ? 1 : workers); ++i) gPool->threads.emplace_back([] { gPool->loop(); });
#else
    (void)workers;
#endif
}

void PictureDecoder::stop() {
#ifndef __EMSCRIPTEN__
    if (!gPool) return;
    std::deque<std::shared_ptr<DecodedPicture>> left;
    {
        std::lock_guard<std::mutex> hold(gPool->lock);
        gPool->stopping = true;
        // Emptying the queue makes each worker leave once its current decode ends, instead of
        // working through the backlog.
        left.swap(gPool->queue);
    }
    gPool->work.notify_all();
    for (std::thread& t : gPool->threads) t.join();
    // The workers use the pool until they return, so it can be deleted only after the joins.
    delete gPool;
    gPool = nullptr;
    // A texture that still wants one of these decodes it itself when it is first drawn.
    for (auto& job : left) {
        std::lock_guard<std::mutex> hold(job->lock);
        // take waits on done and looks at abandoned afterwards, so both flags are needed.
        job->abandoned = job->done = true;
    }
#endif
}

bool PictureDecoder::running() {
#ifndef __EMSCRIPTEN__
    return gPool != nullptr;
#else
    return false;
#endif
}

std::shared_ptr<DecodedPicture> PictureDecoder::submit(const std::string& path) {
#ifndef __EMSCRIPTEN__
    if (!gPool) return nullptr;
    auto job = std::make_shared<DecodedPicture>();
    job->path = path;
    {
        std::lock_guard<std::mutex> hold(gPool->lock);
        gPool->queue.push_back(job);
    }
    gPool->work.notify_one();
    return job;
#else
    (void)path;
    return nullptr;
#endif
}

void FreeDecodedPixels::operator()(std::uint8_t* pixels) const { stbi_image_free(pixels); }

DecodedPixels PictureDecoder::decodeNow(const std::string& path, int& width, int& height) {
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds; the file's own count lands in
    // channels and is ignored.
    return DecodedPixels(stbi_load(path.c_str(), &width, &height, &channels, 4));
}

bool PictureDecoder::take(DecodedPicture& job, DecodedPixels& pixels, int& width, int& height) {
    std::unique_lock<std::mutex> hold(job.lock);
    job.ready.wait(hold, [&job] { return job.done; });
    if (job.abandoned) return false;
    if (job.pixels) gWaitingBytes -= std::size_t(job.width) * std::size_t(job.height) * 4;
    pixels = std::move(job.pixels);
    width = job.width;
    height = job.height;
    return true;
}

}  // namespace eng
