# Sourced by scripts/run-tests.sh. Transparent huge pages for every process
# of the run, not only for those that ask for them: a compiler's heap then
# costs a page fault and a TLB entry every 2 MB instead of every 4 KB. On a
# virtual machine of the project's kind, where a page fault is dear, a fresh
# 64-bit tree built in about a sixth less processor time and the whole run in
# about a seventh less, the guest's emulated suite included; the sanitizers
# keep their shadow memory out of huge pages themselves.
# The machine's own setting is put back when the run ends. Only root may
# change it; VEK_HUGE_PAGES=keep leaves it as it is.
#   huge_pages_begin    takes "always" for the run, where it may
#   huge_pages_end      puts the machine's setting back

thp_control=/sys/kernel/mm/transparent_hugepage/enabled
thp_before=""

# The setting in force: the bracketed word of "always [madvise] never".
thp_current() {
  sed -n 's/.*\[\([a-z]*\)\].*/\1/p' "$thp_control" 2>/dev/null
}

huge_pages_begin() {
  [ "${VEK_HUGE_PAGES:-always}" != keep ] || return 0
  local before
  before=$(thp_current)
  [ -n "$before" ] && [ "$before" != always ] && [ -w "$thp_control" ] || return 0
  if echo always 2>/dev/null >"$thp_control"; then
    thp_before=$before
    echo "NOTE: transparent huge pages are 'always' for this run (the machine's '$before' is put back at its end; VEK_HUGE_PAGES=keep leaves it)."
  fi
}

huge_pages_end() {
  [ -n "$thp_before" ] || return 0
  echo "$thp_before" >"$thp_control" || echo "the machine's transparent huge pages could not be set back to '$thp_before' ($thp_control)"
  thp_before=""
}
