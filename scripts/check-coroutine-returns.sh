#!/usr/bin/env bash
# Fails on a co_return that can empty what outlives the coroutine. QCoro's
# promise takes a non-const lvalue through return_value(U &&) and moves from
# it, so `co_return m_cache;` hands the caller the value and leaves the
# member empty for the next call. Every co_return therefore says what it
# gives:
#   - no `co_return *x;`: write std::move(*x) for a local, or a copy
#     (Type(*x)) of a cache or anything else that stays;
#   - no bare member (m_x, mX, this->x, s_x, and their fields);
#   - no name the same file or its header declares as a static, a static
#     member or a non-const reference: return a copy.
# Usage: check-coroutine-returns.sh [folder ...]   (default: src tests bench fuzz)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folders=("$@")
[[ ${#folders[@]} -gt 0 ]] || folders=("$root/src" "$root/tests" "$root/bench" "$root/fuzz")
find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z | xargs -0 perl -e '
use strict; use warnings;
my $failed = 0;

# Comments and string literals blanked, line breaks kept.
sub blanked {
    my ($file) = @_;
    open my $in, "<", $file or return "";
    my $text = do { local $/; <$in> };
    close $in;
    $text =~ s{(//[^\n]*)|(/\*.*?\*/)|("(?:[^"\\\n]|\\.)*")|('"'"'(?:[^'"'"'\\\n]|\\.)*'"'"')}{
        my $m = $&; $m =~ s/[^\n]/ /g; $m }gse;
    return $text;
}

# Statics and static members defined here: they outlive every call.
sub statics {
    my %names;
    for my $text (@_) {
        while ($text =~ /\bstatic\s+(?!const\b|constexpr\b)(?:[\w:]+(?:<[^;(){}]*>)?[\s*&]+)+?(\w+)\s*(?:=|;|\{|\[)/g) {
            $names{$1} = "a static";
        }
        while ($text =~ /^(?![ \t])(?![^\n;]*\bconst(?:expr)?\b)[\w:<>, *&]+?\s+\w+::(\w+)\s*(?:=[^;\n]*)?;/mg) {
            $names{$1} = "a static member";
        }
    }
    return \%names;
}

# Non-const references declared in one function (its parameters included).
sub references {
    my ($text) = @_;
    my %names;
    while ($text =~ /([\w:]+(?:<[^;(){}]*?>)?)\s*&\s*(\w+)\s*(?=[=,)])/g) {
        my ($type, $name, $at) = ($1, $2, $-[0]);
        next if $type eq "const" || substr($text, 0, $at) =~ /\bconst\s*$/;
        $names{$name} = "a reference";
    }
    return \%names;
}

# The outermost function body around each position: [signature start, body end].
sub functions {
    my ($text) = @_;
    my (@stack, @bodies);
    while ($text =~ /[{}]/g) {
        my $at = $-[0];
        if ($& eq "{") {
            my $before = substr($text, $at > 300 ? $at - 300 : 0, $at > 300 ? 300 : $at);
            my $body = $before =~ /\)\s*(?:(?:const|noexcept|override|final|mutable)\s*|->\s*[\w:<>,\s*&]+?)*$/;
            push @stack, [$at, $body];
        } elsif (@stack) {
            my ($open, $body) = @{pop @stack};
            next unless $body && !grep { $_->[1] } @stack;
            my $start = $open;
            $start-- while $start > 0 && substr($text, $start - 1, 1) !~ /[;{}]/;
            push @bodies, [$start, $at];
        }
    }
    return \@bodies;
}

for my $file (@ARGV) {
    my $text = blanked($file);
    my @declared = ($text);
    if ($file =~ /\.cpp$/) {
        (my $header = $file) =~ s/\.cpp$/.h/;
        push @declared, blanked($header) if -f $header;
    }
    my $names = statics(@declared);
    my $bodies = functions($text);
    while ($text =~ /\bco_return\s+([^;]*);/g) {
        my ($what, $at) = ($1, $-[0]);
        my ($body) = grep { $_->[0] <= $at && $at <= $_->[1] } @$bodies;
        my %known = (%$names, $body ? %{references(substr($text, $body->[0], $at - $body->[0]))} : ());
        my $why;
        if ($what =~ /^\*/) {
            $why = "a dereference is moved from: write std::move(*x) for a local, or a copy";
        } elsif ($what =~ /^(?:this->)?(?:m_\w+|m[A-Z]\w*|s_\w+)(?:(?:\.|->)\w+)*\s*$/) {
            $why = "a member is moved from: return a copy";
        } elsif ($what =~ /^(\w+)\s*$/ && exists $known{$1}) {
            $why = "$known{$1} is moved from: return a copy";
        }
        next unless $why;
        my $line = 1 + (substr($text, 0, $at) =~ tr/\n//);
        print "$file:$line: co_return $what: $why\n";
        $failed = 1;
    }
}
exit $failed;
' || exit 1
