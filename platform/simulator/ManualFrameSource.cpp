/*
 * Passes frames to a session's camera thread one call at a time. send and sendSensorFrame wrap a
 * frame in a Hand, and enqueue queues it while runs_ counts a session. run, on a camera thread,
 * takes each Hand in turn and calls it with the sink and a completion that finishes its delivery.
 * pending_ and runs_ are shared under mutex_.
 */
#include "simulator/ManualFrameSource.h"

#include <utility>

std::shared_ptr<SimulatedFrameDelivery> ManualFrameSource::send(CMSampleBufferRef buffer) {
    return enqueue([buffer = std::move(buffer)](AVCaptureFrameSink& sink,
                                                AVCaptureFrame::Completion completion) {
        sink.sampleBuffer(buffer, std::move(completion));
    });
}

std::shared_ptr<SimulatedFrameDelivery> ManualFrameSource::sendSensorFrame(CVPixelBufferRef pixels,
                                                                           CMTime time) {
    return enqueue([pixels = std::move(pixels), time](AVCaptureFrameSink& sink,
                                                      AVCaptureFrame::Completion completion) {
        sink.sensorFrame(pixels, time, std::move(completion));
    });
}

std::shared_ptr<SimulatedFrameDelivery> ManualFrameSource::enqueue(Hand hand) {
    auto delivery = std::make_shared<SimulatedFrameDelivery>();
    bool running = false;
    {
        std::lock_guard lock(mutex_);
        // With no session counted, the frame is finished at once as not delivered rather than
        // waiting for a thread that may never come.
        if (runs_ > 0) {
            running = true;
            pending_.push_back(Pending{std::move(hand), delivery});
            arrived_.notify_one();
        }
    }
    if (running) {
        delivery->waitUntilHanded();
    } else {
        delivery->finish(false);
    }
    return delivery;
}

void ManualFrameSource::willRun() {
    std::lock_guard lock(mutex_);
    // A session counted here lets frames queue even before its run loop starts.
    ++runs_;
}

void ManualFrameSource::run(AVCaptureDevicePosition, AVCaptureFrameSink& sink,
                            std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // The wait returns false once stop is requested with nothing queued. The extra check also ends
    // the loop when stop comes while frames are still queued.
    while (arrived_.wait(lock, stop, [&] { return !pending_.empty(); }) && !stop.stop_requested()) {
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        // The lock is released while handing, so other threads can queue frames meanwhile.
        lock.unlock();
        next.hand(sink,
                  [delivery = next.delivery](bool delivered) { delivery->finish(delivered); });
        next.delivery->markHanded();
        lock.lock();
    }
    std::deque<Pending> dropped;
    // Only the last run to end drops what is left. While another session still runs, its loop
    // takes the queue.
    if (--runs_ == 0) {
        dropped.swap(pending_);
    }
    lock.unlock();
    for (auto& frame : dropped) {
        frame.delivery->finish(false);
    }
}
