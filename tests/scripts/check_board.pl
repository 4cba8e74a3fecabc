# Every file of a board is old or wholly new: see check_board in lib.sh.
# Arguments: board, old board, clean run's board, kind (fresh or populated),
# what (for the message), then the files, relative to each board.
use strict;
use warnings;
my ($dir, $old, $new, $kind, $what, @files) = @ARGV;
my %seed = (
  'data/ksttimes.txt' => '',
  'data/kstcalls.txt' => 'New generation.  Calculating as new calls are made.         0  00-00-00',
  'data/kstmsgs.txt'  => 'New generation.  Calculating as new calls are made.         0  00-00-00',
  'data/kstuls.txt'   => 'New generation.  Calculating as new calls are made.          0        0',
  'data/kstdls.txt'   => 'New generation.  Calculating as new calls are made.          0        0',
  'data/kstlst10.txt' => 'New generation.  Calculating as new calls are made.     00/00      None',
);
# Files seeded whole rather than with ten seed lines.
# The latest totals are made empty first, as the lock file is, then replaced.
my %seed_file = ('data/kstdays.txt' => "Calls 0 since 00-00-0000 record 00-00-0000 0\r\n",
  'data/ksttots.txt' => '',
  # A log created by its first append holds nothing until the line is written.
  'data/kstlog.txt' => '');
sub slurp {
  my ($path) = @_;
  open(my $fh, '<:raw', $path) or return undef;
  local $/;
  my $content = <$fh>;
  return defined $content ? $content : '';
}
sub mask {
  my ($s) = @_;
  $s =~ s/[0-9]{2}-[0-9]{2}-[0-9]{2}/##-##-##/g;
  # A title's time after its date, whole or cut anywhere by a field's width.
  $s =~ s/(##-##-##  )[0-9:]+/$1#/g;
  $s =~ s/[0-9]{2}:[0-9]{2}:[0-9]{2}/##:##:##/g;
  $s =~ s/[0-9]{2}:[0-9]{2}/##:##/g;  # a time without seconds, in a title cut to its width
  $s =~ s/[0-9]{2}:[0-9](?![0-9])/##:#/g;  # one cut in its minutes (a twin's SAUCE title)
  return $s;
}
for my $f (@files) {
  my ($now, $before, $after) = (slurp("$dir/$f"), slurp("$old/$f"), slurp("$new/$f"));
  if (!defined $now) {
    next unless defined $before;
    print "FAIL: $what: $f missing\n";
    exit 1;
  }
  next if defined $before && $now eq $before;
  next if defined $after && mask($now) eq mask($after);
  next if $kind eq 'fresh' && exists $seed{$f} && $now eq "$seed{$f}\r\n" x 10;
  next if $kind eq 'fresh' && exists $seed_file{$f} && $now eq $seed_file{$f};
  printf "FAIL: %s: %s is torn (%d bytes)\n", $what, $f, length $now;
  # Where it parts from the clean run's file, so a failure seen once can be read.
  if (defined $after) {
    my ($a, $b) = (mask($now), mask($after));
    my $at = 0;
    $at++ while $at < length $a && $at < length $b && substr($a, $at, 1) eq substr($b, $at, 1);
    my $show = sub { my $s = substr($_[0], $at > 40 ? $at - 40 : 0, 80); $s =~ s/([^ -~])/sprintf('\\x%02X', ord $1)/ge; $s };
    printf "  differs from the clean run at byte %d:\n  this: %s\n  clean: %s\n", $at, $show->($a), $show->($b);
  }
  exit 1;
}
