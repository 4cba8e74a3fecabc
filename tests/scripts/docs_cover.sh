#!/usr/bin/env bash
# The docs hold what the programs say: every message text the source can
# print has its row in docs/messages.md, every option of the table in
# docs/options.md has its line in the real binary's --help, and every link
# between README.md and docs/ leads to a page and a heading that exist.
#
# A message text is a string literal, or a reason constant it names, found
# where the source prints or throws: the arguments of Failure, Print*Line,
# Print, Refusal and Unopenable; a value given to a skipMessage, error,
# failure or reason; what a
# function named ...Message, ...Warning or ...Reason returns; and any literal
# that ends in a row of dots (the progress lines). Each such text, less the
# program's name, is looked for in messages.md as it stands.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
top=$2
cd "$top" || exit 1

help=$("$bin" --help) || fail "--help: status $?"
options=$(sed -n '/^| option | values | default |/,/^$/s/^| `\([A-Za-z]*\).*/\1/p' docs/options.md)
[ "$(echo "$options" | wc -l)" -ge 10 ] || fail "no table of option lines in docs/options.md"
for name in $options; do
  grep -q "^  $name " <<<"$help" || fail "kst3x --help does not list the option $name"
done

perl -CSD -Mutf8 - <<'PERL' || fail "the docs do not cover the source"
use strict;
use warnings;
use File::Find;

my @sources;
find(sub { push @sources, $File::Find::name if /\.(cpp|h)$/ }, 'src');
my %text;
for my $f (@sources) {
  open my $in, '<:raw', $f or die "$f: $!";
  local $/;
  my $t = <$in>;
  $t =~ s{^\s*//.*$}{}mg;  # whole-line comments
  $text{$f} = $t;
}

my $lit = qr/"(?:[^"\\\n]|\\.)*"/;
my $args = qr/(\((?:[^()"]++|$lit|(?-1))*\))/;
my $body = qr/(\{(?:[^{}"]++|$lit|(?-1))*\})/;
sub unquote { my $s = substr($_[0], 1, -1); $s =~ s/\\(.)/$1/g; $s }

# Reason constants and other named texts: kName = "..." "...";
my %constant;
for my $t (values %text) {
  while ($t =~ /\b(k\w+)\s*=\s*((?:$lit\s*)+);/g) {
    my ($name, $v) = ($1, $2);
    $constant{$name} = join '', map { unquote($_) } $v =~ /$lit/g;
  }
}

my %found;  # text => where
sub take {
  my ($where, $code) = @_;
  $found{unquote($_)} //= $where for $code =~ /$lit/g;
  for my $name ($code =~ /\b(k[A-Z]\w*)\b/g) {
    $found{$constant{$name}} //= $where if defined $constant{$name};
  }
}
for my $f (sort keys %text) {
  my $t = $text{$f};
  while ($t =~ /\b(?:Failure|PrintLine|PrintErrorLine|PrintJoinedLine|Print|Refusal|Unopenable)\s*$args/g) {
    take($f, $1);
  }
  while ($t =~ /\b(?:skipMessage|error|failure|reason)\s*=\s*([^;]*);/g) { take($f, $1) }
  while ($t =~ /std::string\s+\w*(?:Message|Warning|Reason)\s*$args\s*$body/g) {
    my $b = $2;
    take($f, $1) while $b =~ /\breturn\b([^;]*);/g;
  }
  while ($t =~ /($lit)/g) { my $s = $1; take($f, $s) if $s =~ /\.{4,}"$/ }
}

open my $doc, '<', 'docs/messages.md' or die "docs/messages.md: $!";
my $messages = do { local $/; <$doc> };
$messages =~ s/\\\|/|/g;
my $missing = 0;
for my $s (sort keys %found) {
  my $m = $s;
  utf8::decode($m);
  $m =~ s/^\s+|\s+$//g;
  $m =~ s/^(?:kst3x(?:-view)?: )?(?:warning: )?//;
  $m =~ s/:$//;
  next if ($m =~ tr/A-Za-z//) < 4;  # joints such as ": ", " line ", "==> "
  next if index($messages, $m) >= 0;
  print "docs/messages.md lacks \"$m\" ($found{$s})\n";
  $missing++;
}
print scalar(keys %found), " message texts found in src/\n";
die "too few message texts found: the extraction no longer matches the source\n"
  if keys %found < 40;

# Links: every [..](target) between the pages leads somewhere.
my @pages = ('README.md', sort glob('docs/*.md'));
my %anchors;
sub slug { my $h = lc shift; $h =~ s/[^\p{L}\p{M}\p{N}\p{Pc} \-]//g; $h =~ s/ /-/g; $h }
for my $p (@pages) {
  open my $in, '<', $p or die "$p: $!";
  my $t = do { local $/; <$in> };
  $t =~ s/^```.*?^```//msg;
  $anchors{$p}{slug($1)} = 1 while $t =~ /^#+ (.*?)\s*$/mg;
}
for my $p (@pages) {
  open my $in, '<', $p or die "$p: $!";
  my $t = do { local $/; <$in> };
  $t =~ s/^```.*?^```//msg;
  while ($t =~ /\]\(([^)\s]+)\)/g) {
    my $link = $1;
    next if $link =~ /^\w+:/;
    my ($path, $frag) = split /#/, $link, 2;
    my $target = $p;
    if ($path ne '') {
      my $dir = $p =~ m{^(.*)/} ? $1 : '.';
      $target = "$dir/$path";
      1 while $target =~ s{(^|/)[^/.][^/]*/\.\./}{$1};
      $target =~ s{^\./}{};
    }
    if (!-e $target) { print "$p: $link: no such file\n"; $missing++; next }
    if (defined $frag && $target =~ /\.md$/ && !$anchors{$target}{$frag}) {
      print "$p: $link: no such heading\n";
      $missing++;
    }
  }
}
exit($missing ? 1 : 0);
PERL
echo ok
