# Shared set-up of test.sh and demo.sh: installs the Debian packages the build needs.
PACKAGES="g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev qt6-base-dev xvfb xauth fonts-dejavu-core libsqlite3-dev sqlite3 unixodbc unixodbc-dev libsqliteodbc tdsodbc libcurl4-openssl-dev libcpp-httplib-dev zlib1g-dev openssl nlohmann-json3-dev libpcre2-dev"

ensure_packages() {
  local missing=()
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $PACKAGES
  fi
}
