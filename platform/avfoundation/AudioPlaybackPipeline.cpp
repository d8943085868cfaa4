#include "platform/avfoundation/AudioPlaybackPipeline.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/avfoundation/AVError.h"

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace {

// GStreamer hands our objects to its streaming threads, and back, through GLib's own locks, which
// the thread sanitizer cannot see inside the uninstrumented libraries. These marks tell it the
// order GLib already keeps: the main thread hands off before it lets streaming run and takes over
// before it frees what streaming used; each callback takes over on entry and hands off on exit.
// They do nothing in other builds.
char handOffToken;
void handOff() {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(&handOffToken);
#endif
}
void takeOver() {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(&handOffToken);
#endif
}
// One callback from a streaming thread, from entry to exit.
struct StreamingCall {
    StreamingCall() { takeOver(); }
    ~StreamingCall() { handOff(); }
    StreamingCall(const StreamingCall&) = delete;
    StreamingCall& operator=(const StreamingCall&) = delete;
};

constexpr auto prerollTimeout = std::chrono::seconds(5);
constexpr GstClockTime startTimeout = 2 * GST_SECOND;
constexpr guint defaultChunkSize = 16384;

NSError avError(AVErrorCode code, const std::string& description, const std::string& reason = {}) {
    NSError::UserInfo userInfo{{NSLocalizedDescriptionKey, description}};
    if (!reason.empty()) {
        userInfo[NSLocalizedFailureReasonErrorKey] = reason;
    }
    return NSError(AVFoundationErrorDomain, code, std::move(userInfo));
}

// Releases an element that no bin has taken yet.
void discard(GstElement* element) {
    gst_object_unref(gst_object_ref_sink(element));
}

bool initializeGStreamer(std::optional<NSError>* error) {
    static std::once_flag once;
    static bool initialized = false;
    static std::string failure;
    std::call_once(once, [] {
        GError* gerror = nullptr;
        initialized = gst_init_check(nullptr, nullptr, &gerror);
        if (gerror != nullptr) {
            failure = gerror->message;
            g_error_free(gerror);
        }
    });
    if (!initialized && error != nullptr) {
        *error = avError(AVErrorDecoderNotFound, "The audio framework cannot start.", failure);
    }
    return initialized;
}

bool isFormatError(const GError* gerror) {
    if (gerror->domain == GST_CORE_ERROR) {
        return gerror->code == GST_CORE_ERROR_MISSING_PLUGIN;
    }
    if (gerror->domain != GST_STREAM_ERROR) {
        return false;
    }
    switch (gerror->code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FORMAT:
            return true;
        default:
            return false;
    }
}

const std::string notAudioDescription = "The data is not audio of a known format.";

NSError errorFromMessage(GstMessage* message, bool fromOutput) {
    GError* gerror = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &gerror, &debug);
    std::string reason = gerror != nullptr ? gerror->message : "unknown failure";
    if (debug != nullptr) {
        reason += " (" + std::string(debug) + ")";
    }
    NSError error = avError(AVErrorDecodeFailed, "The audio could not be played.", reason);
    if (!fromOutput && gerror != nullptr && isFormatError(gerror)) {
        error = avError(AVErrorFileFormatNotRecognized, notAudioDescription, reason);
    } else if (fromOutput || (gerror != nullptr && gerror->domain == GST_RESOURCE_ERROR)) {
        error = avError(AVErrorDeviceNotConnected, "The audio output cannot be used.", reason);
    }
    if (gerror != nullptr) {
        g_error_free(gerror);
    }
    g_free(debug);
    return error;
}

// The bytes that appsrc hands out on request, in random access.
class MemorySource {
public:
    explicit MemorySource(std::string data) : size_(data.size()) {
        auto* owned = new std::string(std::move(data));
        whole_ = gst_buffer_new_wrapped_full(
            GST_MEMORY_FLAG_READONLY, owned->data(), owned->size(), 0, owned->size(), owned,
            [](gpointer bytes) { delete static_cast<std::string*>(bytes); });
    }
    ~MemorySource() { gst_buffer_unref(whole_); }
    MemorySource(const MemorySource&) = delete;
    MemorySource& operator=(const MemorySource&) = delete;

    std::size_t size() const { return size_; }

    static void needData(GstAppSrc* source, guint length, gpointer self) {
        StreamingCall call;
        static_cast<MemorySource*>(self)->pushFromOffset(source, length);
    }
    static gboolean seekData(GstAppSrc*, guint64 offset, gpointer self) {
        StreamingCall call;
        return static_cast<MemorySource*>(self)->moveTo(offset);
    }
    static void destroy(gpointer self) {
        takeOver();
        delete static_cast<MemorySource*>(self);
    }

private:
    void pushFromOffset(GstAppSrc* source, guint length) {
        GstBuffer* piece = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (offset_ < size_) {
                const std::size_t wanted =
                    (length == 0 || length == G_MAXUINT) ? defaultChunkSize : length;
                const std::size_t count = std::min(wanted, size_ - offset_);
                piece = gst_buffer_copy_region(whole_, GST_BUFFER_COPY_MEMORY, offset_, count);
                GST_BUFFER_OFFSET(piece) = offset_;
                offset_ += count;
            }
        }
        if (piece == nullptr) {
            gst_app_src_end_of_stream(source);
        } else {
            gst_app_src_push_buffer(source, piece);
        }
    }

    gboolean moveTo(guint64 offset) {
        std::lock_guard lock(mutex_);
        if (offset > size_) {
            return FALSE;
        }
        offset_ = offset;
        return TRUE;
    }

    GstBuffer* whole_;
    const std::size_t size_;
    std::mutex mutex_;
    std::size_t offset_ = 0;
};

}  // namespace

// What GStreamer's threads call into: the bus handler and the decoder's signals each hold a
// reference to it, so a thread still inside one of them after the pipeline is gone finds it alive;
// once torn down it passes nothing on.
struct AudioPlaybackPipelineParts {
    ~AudioPlaybackPipelineParts() {
        if (converter != nullptr) {
            gst_object_unref(converter);
        }
        if (sink != nullptr) {
            gst_object_unref(sink);
        }
    }

    // Stops the streaming threads, then takes the handlers off, so no new call starts.
    void tearDown() {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        if (pipeline == nullptr) {
            return;
        }
        gst_element_set_state(pipeline, GST_STATE_NULL);
        takeOver();
        if (decoder != nullptr) {
            g_signal_handlers_disconnect_matched(decoder, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                                 reinterpret_cast<gpointer>(&onPadAdded), nullptr);
            g_signal_handlers_disconnect_matched(decoder, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                                 reinterpret_cast<gpointer>(&onNoMorePads),
                                                 nullptr);
        }
        GstBus* bus = gst_element_get_bus(pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(pipeline);
        pipeline = nullptr;
        decoder = nullptr;
    }

    // A reference for a handler, released by GLib when the handler goes.
    static gpointer holdFor(const std::shared_ptr<AudioPlaybackPipelineParts>& parts) {
        return new std::shared_ptr<AudioPlaybackPipelineParts>(parts);
    }
    static void release(gpointer held) {
        takeOver();
        delete static_cast<std::shared_ptr<AudioPlaybackPipelineParts>*>(held);
    }
    static void releaseFromSignal(gpointer held, GClosure*) { release(held); }
    static AudioPlaybackPipelineParts& from(gpointer held) {
        return **static_cast<std::shared_ptr<AudioPlaybackPipelineParts>*>(held);
    }

    // Before preroll ends, failures are kept for create(); afterwards they become events.
    void fail(const NSError& error) {
        {
            std::lock_guard lock(mutex);
            if (closed) {
                return;
            }
            if (!delivering) {
                if (!failure) {
                    failure = error;
                }
                changed.notify_all();
                return;
            }
        }
        eventHandler(AudioPlaybackPipeline::Event::failed, error);
    }

    void onMessage(GstMessage* message) {
        switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_ASYNC_DONE: {
                std::lock_guard lock(mutex);
                prerolled = true;
                changed.notify_all();
                break;
            }
            case GST_MESSAGE_ERROR: {
                GstObject* origin = GST_MESSAGE_SRC(message);
                const bool fromOutput = origin != nullptr && sink != nullptr &&
                                        (origin == GST_OBJECT(sink) ||
                                         gst_object_has_as_ancestor(origin, GST_OBJECT(sink)));
                fail(errorFromMessage(message, fromOutput));
                break;
            }
            case GST_MESSAGE_EOS: {
                std::unique_lock lock(mutex);
                if (delivering && !closed) {
                    lock.unlock();
                    eventHandler(AudioPlaybackPipeline::Event::finished, std::nullopt);
                }
                break;
            }
            default:
                break;
        }
    }

    // A message the handler drops is its to release; kept, it would keep the pipeline alive.
    static GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer held) {
        StreamingCall call;
        from(held).onMessage(message);
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    static void onPadAdded(GstElement*, GstPad* pad, gpointer held) {
        StreamingCall call;
        auto* parts = &from(held);
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (caps == nullptr) {
            caps = gst_pad_query_caps(pad, nullptr);
        }
        const bool isAudio =
            !gst_caps_is_empty(caps) &&
            g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
        gst_caps_unref(caps);
        GstPad* target = gst_element_get_static_pad(parts->converter, "sink");
        if (isAudio && !gst_pad_is_linked(target)) {
            gst_pad_link(pad, target);
        }
        gst_object_unref(target);
    }

    static void onNoMorePads(GstElement*, gpointer held) {
        StreamingCall call;
        auto* parts = &from(held);
        GstPad* target = gst_element_get_static_pad(parts->converter, "sink");
        const bool linked = gst_pad_is_linked(target);
        gst_object_unref(target);
        if (!linked) {
            parts->fail(avError(AVErrorFileFormatNotRecognized, notAudioDescription,
                                "It holds no audio stream."));
        }
    }

    GstElement* pipeline = nullptr;
    GstElement* decoder = nullptr;
    // Held by reference, for handlers that may outlive the pipeline.
    GstElement* converter = nullptr;
    GstElement* sink = nullptr;
    GstElement* volume = nullptr;
    AudioPlaybackPipeline::EventHandler eventHandler;

    std::mutex mutex;
    std::condition_variable changed;
    bool prerolled = false;
    bool delivering = false;
    bool closed = false;
    std::optional<NSError> failure;
};

namespace {

GstElement* makeSink(const std::string& description, std::optional<NSError>* error) {
    GError* gerror = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description.c_str(), TRUE, &gerror);
    if (gerror == nullptr && sink != nullptr) {
        return sink;
    }
    if (error != nullptr) {
        *error = avError(AVErrorDeviceNotConnected,
                         "The audio output \"" + description + "\" cannot be made.",
                         gerror != nullptr ? gerror->message : "");
    }
    if (gerror != nullptr) {
        g_error_free(gerror);
    }
    if (sink != nullptr) {
        discard(sink);
    }
    return nullptr;
}

struct Elements {
    GstElement* source;
    GstElement* decoder;
    GstElement* converter;
    GstElement* tempo;
    GstElement* outputConverter;
    GstElement* resampler;
    GstElement* volume;
};

// Makes every element or none: the ones made are released when one is missing.
std::optional<Elements> makeElements(std::optional<NSError>* error) {
    const char* factories[] = {"appsrc",       "decodebin",     "audioconvert", "scaletempo",
                               "audioconvert", "audioresample", "volume"};
    GstElement* made[std::size(factories)] = {};
    for (std::size_t index = 0; index < std::size(factories); ++index) {
        made[index] = gst_element_factory_make(factories[index], nullptr);
        if (made[index] == nullptr) {
            for (std::size_t earlier = 0; earlier < index; ++earlier) {
                discard(made[earlier]);
            }
            if (error != nullptr) {
                *error = avError(AVErrorDecoderNotFound, "The audio framework is incomplete.",
                                 std::string("The element ") + factories[index] + " is missing.");
            }
            return std::nullopt;
        }
    }
    return Elements{made[0], made[1], made[2], made[3], made[4], made[5], made[6]};
}

}  // namespace

std::unique_ptr<AudioPlaybackPipeline> AudioPlaybackPipeline::create(
    std::string data, const std::string& sinkDescription, EventHandler eventHandler,
    std::optional<NSError>* error) {
    if (!initializeGStreamer(error)) {
        return nullptr;
    }
    if (data.empty()) {
        if (error != nullptr) {
            *error =
                avError(AVErrorFileFormatNotRecognized, notAudioDescription, "The data is empty.");
        }
        return nullptr;
    }
    GstElement* sink = makeSink(sinkDescription, error);
    if (sink == nullptr) {
        return nullptr;
    }
    auto elements = makeElements(error);
    if (!elements) {
        discard(sink);
        return nullptr;
    }
    auto parts = std::make_shared<AudioPlaybackPipelineParts>();
    parts->pipeline = gst_pipeline_new(nullptr);
    parts->decoder = elements->decoder;
    parts->volume = elements->volume;
    parts->eventHandler = std::move(eventHandler);
    gst_bin_add_many(GST_BIN(parts->pipeline), elements->source, elements->decoder,
                     elements->converter, elements->tempo, elements->outputConverter,
                     elements->resampler, elements->volume, sink, nullptr);
    parts->converter = GST_ELEMENT(gst_object_ref(elements->converter));
    parts->sink = GST_ELEMENT(gst_object_ref(sink));
    // From here on the pipeline's destructor tears everything down, on every way out.
    std::unique_ptr<AudioPlaybackPipeline> pipeline(new AudioPlaybackPipeline(parts));

    GstBus* bus = gst_element_get_bus(parts->pipeline);
    gst_bus_set_sync_handler(bus, &AudioPlaybackPipelineParts::onBusMessage,
                             AudioPlaybackPipelineParts::holdFor(parts),
                             &AudioPlaybackPipelineParts::release);
    gst_object_unref(bus);

    auto* memory = new MemorySource(std::move(data));
    g_object_set(elements->source, "stream-type", GST_APP_STREAM_TYPE_RANDOM_ACCESS, "format",
                 GST_FORMAT_BYTES, "size", static_cast<gint64>(memory->size()), nullptr);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &MemorySource::needData;
    callbacks.seek_data = &MemorySource::seekData;
    gst_app_src_set_callbacks(GST_APP_SRC(elements->source), &callbacks, memory,
                              &MemorySource::destroy);
    g_signal_connect_data(elements->decoder, "pad-added",
                          G_CALLBACK(&AudioPlaybackPipelineParts::onPadAdded),
                          AudioPlaybackPipelineParts::holdFor(parts),
                          &AudioPlaybackPipelineParts::releaseFromSignal, GConnectFlags(0));
    g_signal_connect_data(elements->decoder, "no-more-pads",
                          G_CALLBACK(&AudioPlaybackPipelineParts::onNoMorePads),
                          AudioPlaybackPipelineParts::holdFor(parts),
                          &AudioPlaybackPipelineParts::releaseFromSignal, GConnectFlags(0));

    if (!gst_element_link(elements->source, elements->decoder) ||
        !gst_element_link_many(elements->converter, elements->tempo, elements->outputConverter,
                               elements->resampler, elements->volume, sink, nullptr)) {
        if (error != nullptr) {
            *error = avError(AVErrorDeviceNotConnected, "The audio output cannot be used.",
                             "\"" + sinkDescription + "\" does not take audio.");
        }
        return nullptr;
    }
    if (!pipeline->preroll(error)) {
        return nullptr;
    }
    return pipeline;
}

AudioPlaybackPipeline::AudioPlaybackPipeline(std::shared_ptr<AudioPlaybackPipelineParts> parts)
    : parts_(std::move(parts)) {}

AudioPlaybackPipeline::~AudioPlaybackPipeline() {
    parts_->tearDown();
}

bool AudioPlaybackPipeline::preroll(std::optional<NSError>* error) {
    handOff();
    const bool refused =
        gst_element_set_state(parts_->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE;
    std::unique_lock lock(parts_->mutex);
    const bool settled = parts_->changed.wait_for(lock, prerollTimeout, [&] {
        return refused || parts_->prerolled || parts_->failure.has_value();
    });
    std::optional<NSError> failure = parts_->failure;
    // Whichever element gives up first, bytes that fail before any audio is out are not audio.
    if (failure && failure->code() == AVErrorDecodeFailed) {
        failure = avError(AVErrorFileFormatNotRecognized, notAudioDescription,
                          failure->localizedFailureReason().value_or(""));
    } else if (!failure && refused) {
        failure = avError(AVErrorDeviceNotConnected, "The audio output cannot be used.",
                          "The pipeline refused to start.");
    } else if (!failure && !settled) {
        failure = avError(AVErrorDecodeFailed, "The audio could not be played.",
                          "Decoding did not start in time.");
    }
    if (failure) {
        if (error != nullptr) {
            *error = failure;
        }
        return false;
    }
    parts_->delivering = true;
    return true;
}

bool AudioPlaybackPipeline::systemHasAudioOutput() {
    static std::once_flag once;
    static bool hasOutput = false;
    std::call_once(once, [] {
        if (!initializeGStreamer(nullptr)) {
            return;
        }
        GstElement* automatic = gst_element_factory_make("autoaudiosink", nullptr);
        if (automatic == nullptr) {
            return;
        }
        // autoaudiosink settles on a fakesink of its own when no output answers.
        if (gst_element_set_state(automatic, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            GstIterator* children = gst_bin_iterate_elements(GST_BIN(automatic));
            GValue child = G_VALUE_INIT;
            while (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
                auto* element = GST_ELEMENT(g_value_get_object(&child));
                GstElementFactory* factory = gst_element_get_factory(element);
                if (factory != nullptr &&
                    g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)),
                              "fakesink") != 0) {
                    hasOutput = true;
                }
                g_value_reset(&child);
            }
            g_value_unset(&child);
            gst_iterator_free(children);
        }
        gst_element_set_state(automatic, GST_STATE_NULL);
        gst_object_unref(automatic);
    });
    return hasOutput;
}

bool AudioPlaybackPipeline::play() {
    handOff();
    GstStateChangeReturn result = gst_element_set_state(parts_->pipeline, GST_STATE_PLAYING);
    if (result == GST_STATE_CHANGE_ASYNC) {
        // Decoded audio is already waiting, so a sink that starts at all starts at once.
        result = gst_element_get_state(parts_->pipeline, nullptr, nullptr, startTimeout);
    }
    return result != GST_STATE_CHANGE_FAILURE;
}

void AudioPlaybackPipeline::pause() {
    handOff();
    gst_element_set_state(parts_->pipeline, GST_STATE_PAUSED);
}

bool AudioPlaybackPipeline::seek(double rate, bool fromStart) {
    handOff();
    const gint64 position =
        fromStart ? 0 : static_cast<gint64>(currentPosition() * static_cast<double>(GST_SECOND));
    return gst_element_seek(parts_->pipeline, rate, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            GST_SEEK_TYPE_SET, position, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

void AudioPlaybackPipeline::setVolume(double volume) {
    g_object_set(parts_->volume, "volume", volume, nullptr);
}

double AudioPlaybackPipeline::duration() const {
    gint64 nanoseconds = 0;
    if (!gst_element_query_duration(parts_->pipeline, GST_FORMAT_TIME, &nanoseconds) ||
        nanoseconds < 0) {
        return 0.0;
    }
    return static_cast<double>(nanoseconds) / GST_SECOND;
}

double AudioPlaybackPipeline::currentPosition() const {
    gint64 nanoseconds = 0;
    if (!gst_element_query_position(parts_->pipeline, GST_FORMAT_TIME, &nanoseconds) ||
        nanoseconds < 0) {
        return 0.0;
    }
    return static_cast<double>(nanoseconds) / GST_SECOND;
}
