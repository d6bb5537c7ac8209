#!/usr/bin/env bash
# Signing as the release does it (scripts/sign), with a throw-away certificate authority, a
# code-signing certificate and an RFC 3161 time-stamp authority made here: the signed programs
# and the PowerShell module's files verify against that authority with a SHA-256 digest and a
# time stamp; the programs still run and still show their version resource and manifest; each
# module file keeps its text, ASCII, with the signature after it; one changed byte of a program
# or of a module file fails the verification. Signs the programs of this build and the module
# as the release writes it (scripts/release --files) rather than a release of its own, to stay
# fast.
source "$(dirname "$0")/../e2e/lib/common.sh"
: "${CHIPSHEET_DUMP_EXE:?}" "${CHIPSHEET_BUILD_DIR:?}"
sign=$(cd "$(dirname "$0")/../.." && pwd)/scripts/sign

for tool in openssl osslsigncode python3; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs it)"
done

# The authority, and a publisher's certificate it issued for code signing.
pki=$work_dir/pki
mkdir -p "$pki"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=chipsheet test authority" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
    -keyout "$pki/authority.key" -out "$pki/authority.pem" 2>"$pki/log" || fail "$(cat "$pki/log")"
openssl req -newkey rsa:2048 -nodes -subj "/CN=chipsheet test publisher" \
    -keyout "$pki/publisher.key" -out "$pki/publisher.csr" 2>"$pki/log" || fail "$(cat "$pki/log")"
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
    "extendedKeyUsage=codeSigning" >"$pki/publisher.ext"
openssl x509 -req -in "$pki/publisher.csr" -CA "$pki/authority.pem" -CAkey "$pki/authority.key" \
    -set_serial 2 -days 2 -extfile "$pki/publisher.ext" -out "$pki/publisher.pem" \
    2>"$pki/log" || fail "$(cat "$pki/log")"
export CHIPSHEET_SIGN_CERT=$pki/publisher.pem CHIPSHEET_SIGN_KEY=$pki/publisher.key

# The time-stamp authority, answering over HTTP on this machine.
openssl req -newkey rsa:2048 -nodes -subj "/CN=chipsheet test time stamps" \
    -keyout "$pki/tsa.key" -out "$pki/tsa.csr" 2>"$pki/log" || fail "$(cat "$pki/log")"
printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
    "extendedKeyUsage=critical,timeStamping" >"$pki/tsa.ext"
openssl x509 -req -in "$pki/tsa.csr" -CA "$pki/authority.pem" -CAkey "$pki/authority.key" \
    -set_serial 3 -days 2 -extfile "$pki/tsa.ext" -out "$pki/tsa.pem" 2>"$pki/log" ||
    fail "$(cat "$pki/log")"
echo 01 >"$pki/tsa.serial"
cat >"$pki/tsa.cnf" <<CONFIG
[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = $pki/tsa.serial
signer_cert = $pki/tsa.pem
signer_key = $pki/tsa.key
certs = $pki/authority.pem
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
ess_cert_id_alg = sha256
CONFIG
python3 "$(dirname "$0")/timestamp_authority.py" "$pki/tsa.cnf" "$pki/tsa.port" \
    2>"$pki/tsa.log" &
tsa=$!
at_exit 'kill "$tsa" 2>/dev/null'
for _ in $(seq 100); do
    [ -f "$pki/tsa.port" ] || sleep 0.1
done
[ -f "$pki/tsa.port" ] || fail "the time-stamp authority did not start: $(cat "$pki/tsa.log")"
export CHIPSHEET_TIMESTAMP_URL=http://127.0.0.1:$(cat "$pki/tsa.port")/

# verify PROGRAM: osslsigncode's verification against the test's authorities, into verify.txt.
verify() {
    osslsigncode verify -CAfile "$pki/authority.pem" -TSA-CAfile "$pki/authority.pem" \
        -in "$1" >"$work_dir/verify.txt" 2>&1
}

# The signed copies lie where the version resource tests look for the shipped programs: one
# folder above the test program.
signed=$work_dir/signed
mkdir -p "$signed/tests"
cp "$CHIPSHEET_EXE" "$CHIPSHEET_DUMP_EXE" "$signed/"
cp "$CHIPSHEET_BUILD_DIR/tests/unit_tests.exe" "$signed/tests/"
"$sign" "$signed/chipsheet.exe" "$signed/chipsheet-dump.exe" || fail "scripts/sign failed"
repository=$(cd "$(dirname "$0")/../.." && pwd -P)
"$repository/scripts/release" --files "$work_dir/files" || fail "scripts/release --files failed"
module=Chipsheet
cp -r "$work_dir/files/$module" "$signed/"
module_files=()
for file in "$signed/$module/"*; do
    module_files+=("$module/${file##*/}")
done
[ ${#module_files[@]} -gt 1 ] || fail "the module has the files ${module_files[*]}"
"$sign" "${module_files[@]/#/$signed/}" || fail "scripts/sign failed on the module"

# unsigned FILE: FILE, a path in the signed folder, as it was before signing.
unsigned() {
    case $1 in
    "$module"/*) echo "$work_dir/files/$1" ;;
    *) echo "$(dirname "$CHIPSHEET_EXE")/$1" ;;
    esac
}
for program in chipsheet.exe chipsheet-dump.exe "${module_files[@]}"; do
    cmp -s "$signed/$program" "$(unsigned "$program")" && fail "$program: signing left it unchanged"
    verify "$signed/$program" || fail "$program does not verify: $(cat "$work_dir/verify.txt")"
    grep -q '^Message digest algorithm  : SHA256' "$work_dir/verify.txt" ||
        fail "$program: not a SHA-256 digest: $(grep -i 'digest algorithm' "$work_dir/verify.txt")"
    grep -q 'Subject: /CN=chipsheet test publisher' "$work_dir/verify.txt" ||
        fail "$program: not signed by the publisher's certificate"
    grep -q '^Timestamp Server Signature verification: ok' "$work_dir/verify.txt" ||
        fail "$program: no verified time stamp: $(cat "$work_dir/verify.txt")"
done
# PowerShell reads the module's text as it was, and checks the signature only in a file that is
# ASCII (or UTF-8 with a byte-order mark).
for file in "${module_files[@]}"; do
    size=$(stat -c %s "$(unsigned "$file")")
    cmp -s -n "$size" "$signed/$file" "$(unsigned "$file")" ||
        fail "$file: signing changed the module's text"
    tail -c +$((size + 1)) "$signed/$file" | tr -d '\r' | grep -v '^$' | head -n 1 |
        grep -qxF '# SIG # Begin signature block' || fail "$file: no signature block after the text"
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$signed/$file"; then
        fail "$file: the signed file is not ASCII"
    fi
done
# Without a time-stamp address the signature holds no time stamp.
cp "$CHIPSHEET_EXE" "$work_dir/no-time-stamp.exe"
CHIPSHEET_TIMESTAMP_URL= "$sign" "$work_dir/no-time-stamp.exe" || fail "scripts/sign failed"
verify "$work_dir/no-time-stamp.exe" || fail "unstamped program does not verify"
if grep -q '^Timestamp Server Signature verification' "$work_dir/verify.txt"; then
    fail "a time stamp without a time-stamp address"
fi

# One changed byte in the middle of the signed program, in its code, and in the text of a signed
# module file: a letter in another case, which keeps the file ASCII.
flipped=$work_dir/flipped.exe
cp "$signed/chipsheet.exe" "$flipped"
offset=$(($(stat -c %s "$flipped") / 2))
byte=$(od -An -tu1 -j "$offset" -N 1 "$flipped" | tr -d ' ')
printf "$(printf '\\%03o' $((byte ^ 0xff)))" | dd of="$flipped" bs=1 seek="$offset" conv=notrunc \
    status=none
script=${module_files[0]}
flipped_script=$work_dir/flipped.${script##*.}
sed '1s/[a-z]/\u&/' "$signed/$script" >"$flipped_script"
for changed in "chipsheet.exe|$flipped" "$script|$flipped_script"; do
    original=$signed/${changed%%|*} flipped=${changed#*|}
    [ "$(cmp -l "$original" "$flipped" | wc -l)" = 1 ] || fail "$original: the byte was not flipped"
    if verify "$flipped"; then
        fail "${changed%%|*} with a flipped byte still verifies"
    fi
    grep -q 'MISMATCH' "$work_dir/verify.txt" ||
        fail "${changed%%|*}: the flipped byte failed the verification for another reason: $(cat "$work_dir/verify.txt")"
done

# The signed programs still run: the same report as the unsigned program, and the same dump.
# All on one processor, whose APIC ID the dump records with CPUID leaf 1.
processor=$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')
run_program() {
    local program=$1 out=$2
    shift 2
    status=0
    (cd "$work_dir" &&
        taskset -c "$processor" "$CHIPSHEET_WINE_RUN" "$CHIPSHEET_WINEPREFIX" "$program" "$@") \
        >"$out" 2>"$out.err" </dev/null || status=$?
}
run_program "$CHIPSHEET_EXE" "$work_dir/unsigned.txt"
run_program "$signed/chipsheet.exe" "$work_dir/signed.txt"
expect_status 0 "$work_dir/signed.txt.err" "exit status of the signed chipsheet.exe"
cmp "$work_dir/unsigned.txt" "$work_dir/signed.txt" >&2 ||
    fail "the signed chipsheet.exe reports otherwise than the unsigned one"
grep -q '^Architecture: ' "$work_dir/signed.txt" || fail "no report from the signed chipsheet.exe"

run_program "$CHIPSHEET_DUMP_EXE" "$work_dir/dump.out" unsigned.dump
run_program "$signed/chipsheet-dump.exe" "$work_dir/dump.out" signed.dump
expect_status 0 "$work_dir/dump.out.err" "exit status of the signed chipsheet-dump.exe"
cmp "$work_dir/unsigned.dump" "$work_dir/signed.dump" >&2 ||
    fail "the signed chipsheet-dump.exe records otherwise than the unsigned one"

# The version resource and the manifest, read back the way Explorer and the loader read them.
run_program "$signed/tests/unit_tests.exe" "$work_dir/resources.txt" \
    '--gtest_filter=VersionResource.*:Manifest.*'
expect_equal "$status" 0 "exit status of the version resource tests on the signed programs"
grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$work_dir/resources.txt" ||
    fail "the version resource tests did not run: $(cat "$work_dir/resources.txt")"

# No signing without the publisher's files, and none with a key kept in the repository, even
# when the repository, and so scripts/sign, is reached through a symbolic link. Each case runs
# SCRIPT.
ln -s "$repository" "$work_dir/linked"
while IFS='|' read -r case script certificate key expected; do
    cp "$CHIPSHEET_EXE" "$work_dir/refused.exe"
    status=0
    CHIPSHEET_SIGN_CERT=$certificate CHIPSHEET_SIGN_KEY=$key "$script" "$work_dir/refused.exe" \
        2>"$work_dir/refused.err" || status=$?
    [ "$status" != 0 ] || fail "$case: signed anyway"
    grep -qF "$expected" "$work_dir/refused.err" ||
        fail "$case: expected '$expected', got '$(cat "$work_dir/refused.err")'"
    cmp -s "$CHIPSHEET_EXE" "$work_dir/refused.exe" || fail "$case: the program was changed"
done <<CASES
no certificate|$sign||$pki/publisher.key|CHIPSHEET_SIGN_CERT is not set
no key|$sign|$pki/publisher.pem||CHIPSHEET_SIGN_KEY is not set
missing key|$sign|$pki/publisher.pem|$pki/none.key|no readable file
key in the repository|$sign|$pki/publisher.pem|$repository/LICENSE|inside the repository
key named through a link to the repository|$sign|$pki/publisher.pem|$work_dir/linked/LICENSE|inside the repository
signing through a link, key named through it|$work_dir/linked/scripts/sign|$pki/publisher.pem|$work_dir/linked/LICENSE|inside the repository
signing through a link, key by its real path|$work_dir/linked/scripts/sign|$pki/publisher.pem|$repository/LICENSE|inside the repository
CASES
echo "ok: programs and module signed and time-stamped, verified, flipped bytes refused, programs, resources and the module's text unchanged"
