// Runs a fuzz target's entry point over its seed corpus, as a normal test
// where libFuzzer is not available: each seed whole, cut short at sixteen
// lengths, and with bytes flipped at places a fixed seed picks. A crash or a
// broken invariant (the target traps) fails the test.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

void feed(const QByteArray &bytes)
{
    LLVMFuzzerTestOneInput(
        reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}

constexpr int kCuts = 16;
constexpr int kFlips = 200;

int replay(const QByteArray &seed, QRandomGenerator &random)
{
    feed(seed);
    for (int cut = 1; cut <= kCuts; ++cut)
        feed(seed.left(seed.size() * cut / (kCuts + 1)));
    for (int flip = 0; flip < kFlips && !seed.isEmpty(); ++flip) {
        QByteArray changed = seed;
        const int at = int(random.bounded(quint32(changed.size())));
        changed[at] = char(changed[at] ^ char(1 << random.bounded(8)));
        feed(changed);
    }
    return 1 + kCuts + kFlips;
}

} // namespace

int main(int argc, char **argv)
{
    QRandomGenerator random(20261215);
    int seeds = 0;
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        QDirIterator it(QString::fromLocal8Bit(argv[i]), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                return 1;
            }
            runs += replay(file.readAll(), random);
            ++seeds;
        }
    }
    std::printf("%d seeds, %d runs\n", seeds, runs);
    return seeds > 0 ? 0 : 1; // no seeds found is a broken test, not a pass
}
