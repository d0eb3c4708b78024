// How long the check at launch holds the first window back when the update server accepts the request
// and then trickles its feed, one byte now and then, so that its idle limit never ends the wait. The
// time held is reported beside the check's own limit (the launch check's seconds, in the "second" of
// the run: a scaled one, and the real one).
#include "LoopbackServer.h"
#include "UpdateTestSupport.h"

#include "update/UpdateChecker.h"
#include "update/UpdateCommand.h"
#include "update/UpdateHost.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using updatetest::LoopbackServer;

void BM_LaunchCheckOnATricklingServer(benchmark::State &state)
{
    const int secondMs = int(state.range(0));
    Updater::setSecondMsForTests(secondMs);
    const qint64 limitMs = qint64(Updater::kLaunchCheckSeconds) * secondMs;
    updatetest::FakeApplication app;
    LoopbackServer::Response trickle{
        200, {}, updatetest::signedPacket("[" + updatetest::release(QStringLiteral("3.3")) + "]")};
    trickle.pieceSize = 1;
    trickle.pieceDelayMs = 3 * secondMs;
    qint64 longest = 0, total = 0;
    int checks = 0, wrong = 0;
    for (auto _ : state) {
        LoopbackServer server;
        server.route("/feed", trickle);
        QElapsedTimer held;
        held.start();
        const int result = Updater::CheckForUpdates(false, app.sandbox.path(),
                                                    {server.url("/feed"), updatetest::testKey().publicHex});
        const qint64 ns = held.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        longest = std::max(longest, ns);
        total += ns;
        ++checks;
        wrong += result != Updater::UpdateChecker::CheckFailed || server.count("/feed") != 1;
        // The server's side of the cut connection goes before the next check.
        QApplication::processEvents();
    }
    Updater::setSecondMsForTests(0);
    if (wrong)
        state.SkipWithError("a check did not end by its limit");
    state.counters["limit_ms"] = double(limitMs);
    state.counters["held_ms"] = double(total) / 1e6 / std::max(1, checks);
    state.counters["longest_held_ms"] = double(longest) / 1e6;
    state.counters["longest_over_limit_ms"] = double(longest) / 1e6 - double(limitMs);
}
// A scaled "second" of 250 ms (a limit of one second), and the real second.
BENCHMARK(BM_LaunchCheckOnATricklingServer)
    ->Arg(250)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchCheckOnATricklingServer)
    ->Arg(1000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The key is made before the first check, which is then timed alone.
    updatetest::testKey();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
