# What a traced run (strace -f -y) must show to be durable: see flushes.sh.
# Arguments: the trace, the board the run ran in, a copy of that board from
# before the run (for the modes of the files replaced), what (for the
# message) and, for a run that cannot lock, "unlocked".
use strict;
use warnings;
my ($trace, $work, $old, $what, $unlocked) = @ARGV;
open(my $in, '<', $trace) or die "$trace: $!";
my @lines = <$in>;
close $in;

sub fail { print "FAIL: $what: $_[0]\n"; exit 1; }

# The path of an argument "N</path>" at the start of $s, and the rest.
sub fd_path { my ($s) = @_; return $s =~ /^\d+<([^>]*)>/ ? $1 : undef; }
my $data = "$work/data";
my $temp = qr/\.kst3x-new/;
my $stats = qr{^\Q$data\E/kst(?:times|calls|msgs|uls|dls|lst10|days|30day)\.txt$}i;

my (%written, %synced);  # temporary => line of its last write, flush
my %direct;              # statistics files created as themselves, still open
my ($lastIntoData, $folderSync, $locked, $lockFd, $unlock);
my $i = 0;
my $movesChecked = 0;
my $createdDirect = 0;
for (@lines) {
  $i++;
  next unless /^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)/;
  my ($call, $args, $rc) = ($1, $2, $3);
  if ($call =~ /^(openat|openat2)$/ && $args =~ /O_CREAT/ && $rc >= 0) {
    my ($dir, $name) = $args =~ /^(?:\d+<([^>]*)>|AT_FDCWD<([^>]*)>), "([^"]*)"/ ? ($1 // $2, $3) : ();
    next unless defined $name;
    my $path = $name =~ m{^/} ? $name : "$dir/$name";
    delete $written{$path};
    delete $synced{$path};
    if ($path =~ $stats) {
      # Seeded where there are neither links nor the lock: the file itself,
      # which must be flushed before it is closed.
      $direct{$path} = 1;
      $createdDirect++;
      $lastIntoData = $i;
      next;
    }
    next unless $name =~ $temp;
    # No temporary more open than its file: the mode it is created with
    # gives nobody a right the file it replaces withholds.
    (my $target = $path) =~ s/$temp.*$//;
    (my $before = $target) =~ s/^\Q$work\E/$old/;
    my ($mode) = $args =~ /, (0[0-7]+)$/;
    fail "no creation mode: $_" unless defined $mode;
    if (-e $before) {
      my $allowed = (stat $before)[2] & 07777;
      fail sprintf("%s created %s, more open than its file's %04o", $name, $mode, $allowed)
        if oct($mode) & ~$allowed;
    }
  } elsif ($call =~ /^(write|pwrite64|writev)$/) {
    my $path = fd_path($args);
    $written{$path} = $i if defined $path;
  } elsif ($call =~ /^(fsync|fdatasync)$/ && $rc == 0) {
    my $path = fd_path($args);
    next unless defined $path;
    $synced{$path} = $i;
    $folderSync = $i if $path eq $data;
  } elsif ($call =~ /^(rename|renameat|renameat2|link|linkat)$/ && $rc == 0) {
    my @paths;
    while ($args =~ /(?:\d+<([^>]*)>|AT_FDCWD<([^>]*)>), "([^"]*)"/g) {
      my ($dir, $name) = ($1 // $2, $3);
      push @paths, $name =~ m{^/} ? $name : "$dir/$name";
    }
    fail "cannot read the paths of: $_" unless @paths == 2;
    my ($from, $to) = @paths;
    next unless $to =~ $stats;
    # Each statistics temporary flushed after its last write, before it is put in place.
    fail "$from put in place with no flush since its last write"
      unless defined $synced{$from} && $synced{$from} > ($written{$from} // 0);
    $lastIntoData = $i;
    $movesChecked++;
  } elsif ($call eq 'flock' && $rc == 0) {
    if ($args =~ /LOCK_EX/) { $locked = $i; $lockFd = $args =~ /^(\d+)</ ? $1 : undef; }
    $unlock //= $i if $args =~ /LOCK_UN/ && defined $locked;
  } elsif ($call eq 'fcntl' && $rc == 0 && $args =~ /F_(OFD_)?SETLKW?/) {
    if ($args =~ /F_WRLCK/) { $locked = $i; $lockFd = $args =~ /^(\d+)</ ? $1 : undef; }
    $unlock //= $i if $args =~ /F_UNLCK/ && defined $locked;
  } elsif ($call eq 'close') {
    my $path = fd_path($args);
    if (defined $path && delete $direct{$path}) {
      fail "$path closed with no flush since its last write"
        unless defined $synced{$path} && $synced{$path} > ($written{$path} // 0);
      $movesChecked++;
    }
    $unlock //= $i if defined $lockFd && $args =~ /^$lockFd</;
  }
}
fail "no statistics file was put in place" unless $movesChecked;
$unlock //= $i;    # no lock, or held until the process ended
fail "no lock was taken" unless defined $locked || $unlocked;
# Without the lock nor links nor an exclusive rename, a missing statistics
# file can only be created as itself.
fail "no statistics file was created as itself" if $unlocked && !$createdDirect;
# The data folder flushed after its last rename or link, while the lock is held.
fail "the data folder was not flushed after the last statistics file was put in place"
  unless defined $folderSync && $folderSync > $lastIntoData;
fail "the data folder was flushed only after the unlock" unless $folderSync < $unlock;
print "$what: $movesChecked statistics files flushed before they were put in place\n";
