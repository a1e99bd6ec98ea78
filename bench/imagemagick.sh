# Sourced by the bench scripts: imagemagick_convert prints the path of ImageMagick's convert,
# or fails. Another program may be installed under the same name ahead of it on the PATH (as
# /usr/local/bin/convert), so the Debian one comes first and each candidate must say it is
# ImageMagick. CONVERT=... names the binary to use instead.
imagemagick_convert() {
  local c
  for c in ${CONVERT:-} /usr/bin/convert "$(command -v convert || true)"; do
    if [ -x "$c" ] && "$c" -version 2>/dev/null | head -n 1 | grep -q ImageMagick; then
      echo "$c"
      return 0
    fi
  done
  echo "no ImageMagick convert found (Debian package imagemagick)" >&2
  return 1
}
