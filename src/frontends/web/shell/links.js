// A flight in a link: the recording deflated (CompressionStream's "deflate", which every browser
// and Node 18 take; "deflate-raw" would save six bytes but Node 18 refuses it) and written in
// base64url into the address's fragment, "#flight=...", which the browser never sends to the
// server. Opening such an address plays the flight.
//
// Chromium takes addresses of up to 2 MiB, but chat programs and mail clients cut or refuse far
// shorter ones (a few thousand characters is where the common ones start to), so a link is
// offered only up to kLinkLimit characters; past that the page offers the file instead.
export const kLinkLimit = 8000;
const kFragment = "#flight=";

async function Through(stream, bytes) {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

function ToBase64Url(bytes) {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replaceAll("+", "-").replaceAll("/", "_").replace(/=+$/, "");
}

function FromBase64Url(text) {
  const binary = atob(text.replaceAll("-", "+").replaceAll("_", "/"));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// The link that holds `text` on the page at `base` (the address without its fragment):
// { link } or, past kLinkLimit, { too_long: the link's length }.
export async function FlightLink(base, text) {
  const packed = await Through(new CompressionStream("deflate"), new TextEncoder().encode(text));
  const link = base + kFragment + ToBase64Url(packed);
  return link.length <= kLinkLimit ? { link } : { too_long: link.length };
}

// The recording's bytes in a fragment that holds one, null for any other fragment; a fragment
// that is not a whole deflated text throws. At most `max_bytes` come out.
export async function FlightFromFragment(hash, max_bytes) {
  if (!hash.startsWith(kFragment) || hash.length > kLinkLimit) return null;
  const bytes = await Through(new DecompressionStream("deflate"), FromBase64Url(hash.slice(kFragment.length)));
  if (bytes.length > max_bytes) throw new Error("the link holds more than a recording may");
  return bytes;
}
