#!/usr/bin/env bash
# Fails on a test that waits for time instead of for its work. Every wait for
# work takes a deadline far above what the work needs (tests/support/
# deadlines.h: test::kWorkDeadlineMs, or a literal of at least 60000 ms) and
# returns as soon as the work ends, so a loaded machine never fails a test:
#   - no bare QTRY_VERIFY/QTRY_COMPARE (Qt's 5 s): QTRY_*_WITH_TIMEOUT;
#   - no QSignalSpy::wait(), qWaitFor(pred), qWaitForWindowExposed(w), or
#     QProcess/QLocalSocket waitFor...() without a deadline, nor with one
#     below 60000 ms. `!spy.wait(200)` stays allowed: it checks that a
#     signal does NOT come, which a slow machine only makes easier;
#   - no QTest::qWait outside tests/support/: wait for a condition, or call
#     test::stayQuietFor(ms) for a check that nothing happens meanwhile.
# Usage: check-test-waits.sh [tests folder]   (default: <repo>/tests)
set -euo pipefail
tests="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests}"
find "$tests" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z | xargs -0 perl -e '
use strict; use warnings;
my $least = 60000;
my $failed = 0;
my $args; $args = qr/\((?:[^()]++|(??{$args}))*\)/;
for my $file (@ARGV) {
    open my $in, "<", $file or die "$file: $!";
    my $text = do { local $/; <$in> };
    close $in;
    # Comments and string literals blanked, line breaks kept, so that text
    # about waits is not taken for a wait and lines still count.
    $text =~ s{(//[^\n]*)|(/\*.*?\*/)|("(?:[^"\\\n]|\\.)*")|('"'"'(?:[^'"'"'\\\n]|\\.)*'"'"')}{
        my $m = $&; $m =~ s/[^\n]/ /g; $m }gse;
    my $in_support = $file =~ m{(^|/)support/[^/]+$};
    my $report = sub {
        my ($at, $what) = @_;
        my $line = 1 + (substr($text, 0, $at) =~ tr/\n//);
        print "$file:$line: $what\n";
        $failed = 1;
    };
    # The deadline a call ends with: a small literal is refused.
    my $small = sub {
        my ($list) = @_;
        my $last = (split /,/, $list)[-1] // "";
        $last =~ s/^\s+|\s+$//g;
        $last =~ s/\x27//g; # 120'"'"'000
        return $last =~ /^\d+$/ && $last < $least;
    };
    while ($text =~ /\bQTRY_(\w+?)\s*\(/g) {
        my ($name, $at, $open) = ($1, $-[0], $+[0] - 1);
        if ($name !~ /_WITH_TIMEOUT$/) {
            $report->($at, "QTRY_$name waits Qt'"'"'s default 5 s: use QTRY_${name}_WITH_TIMEOUT(..., test::kWorkDeadlineMs)");
            next;
        }
        pos($text) = $open;
        if ($text =~ /\G($args)/ && $small->(substr($1, 1, -1))) {
            $report->($at, "QTRY_$name with a deadline under $least ms: use test::kWorkDeadlineMs");
        }
        pos($text) = $at + 1;
    }
    while ($text =~ /(?:\.|->)\s*(wait|waitFor(?:Finished|Started|ReadyRead|BytesWritten|Connected|Disconnected|NewConnection))\s*($args)/g) {
        my ($call, $list) = ($1, substr($2, 1, -1));
        my $at = $-[0];
        my $object = substr($text, $at > 80 ? $at - 80 : 0, $at > 80 ? 80 : $at);
        next if $call eq "wait" && $object =~ /!\s*[\w.\->]*$/;
        if ($list =~ /^\s*$/) {
            $report->($at, "$call() without a deadline: give it test::kWorkDeadlineMs");
        } elsif ($small->($list)) {
            $report->($at, "$call() with a deadline under $least ms: use test::kWorkDeadlineMs");
        }
    }
    while ($text =~ /\bqWaitFor(?:WindowExposed|WindowActive)?\s*($args)/g) {
        my $list = substr($1, 1, -1);
        my $at = $-[0];
        my $depth = 0; my $commas = 0;
        for my $c (split //, $list) {
            $depth++ if $c =~ /[({\[]/; $depth-- if $c =~ /[)}\]]/;
            $commas++ if $c eq "," && $depth == 0;
        }
        if ($commas == 0) {
            $report->($at, "a qWaitFor without a deadline waits 5 s: add test::kWorkDeadlineMs");
        } elsif ($small->($list)) {
            $report->($at, "a qWaitFor with a deadline under $least ms: use test::kWorkDeadlineMs");
        }
    }
    if (!$in_support) {
        while ($text =~ /\bqWait\s*\(/g) {
            $report->($-[0], "QTest::qWait waits for time: wait for a condition (QTRY_*, qWaitFor), or call test::stayQuietFor(ms) to check that nothing happens");
        }
    }
}
exit $failed;
' || { echo "check-test-waits: a test waits for time; see tests/support/deadlines.h" >&2; exit 1; }
