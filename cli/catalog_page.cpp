// Writing the catalog's page: every name escaped before it reaches the HTML, every file name
// percent-encoded before it reaches a URL, and the styles and script inline, so that the
// page opens from the file system with nothing fetched from elsewhere.
#include "cli/catalog_page.h"

#include "cli/batch_run.h"

namespace {

// The page keeps the folder its pictures are in here, on its root element.
constexpr char kPictureFolderAttribute[] = "data-pictures=\"";

// Twice the stored size, and a PrintPartner picture's rows twice again, as the window shows
// them.
constexpr uint32_t kShownScale = 2;

// The raw string ends at the first closing parenthesis followed by a double quote, so the rules
// must not contain that pair. Of the two image-rendering values, a browser takes the last one it
// knows. content-visibility lets it skip the layout of sections out of sight, with 480px standing
// in for a height not yet measured. The [hidden] rule is marked important so that no display rule
// here can show again what the script's search has hidden. min-content keeps a long caption from
// making its figure wider than the picture.
constexpr char kStyle[] = R"(:root{color-scheme:light}
body{margin:0;font:15px/1.35 system-ui,sans-serif;background:#eeeee8;color:#111}
header{position:sticky;top:0;z-index:1;background:#fff;border-bottom:1px solid #bbb;
  padding:.4em 1em}
h1{font-size:1.3em;margin:.2em 0;overflow-wrap:anywhere}
.search{margin:.3em 0}
#search{font:inherit;width:18em;max-width:60vw}
#count{margin-left:.5em;color:#444}
main{padding:0 1em 2em}
section{content-visibility:auto;contain-intrinsic-size:auto 480px}
h2{font-size:1.1em;margin:1.2em 0 .5em;overflow-wrap:anywhere}
h2 .count{font-weight:normal;color:#555;margin-left:.5em}
.grid{display:flex;flex-wrap:wrap;align-items:flex-start;gap:14px}
figure{margin:0;width:min-content}
.grid a{display:block}
img{display:block;background:#fff;border:1px solid #aaa;
  image-rendering:crisp-edges;image-rendering:pixelated}
.grid a:focus{outline:3px solid #0a5bd3;outline-offset:2px}
figcaption{font-size:.9em;margin-top:.2em;overflow-wrap:anywhere}
.n{color:#666}
.none{color:#666;font-style:italic}
[hidden]{display:none!important}
dialog{border:1px solid #888;padding:1em;max-width:calc(100vw - 3em);max-height:calc(100vh - 3em)}
dialog::backdrop{background:rgba(0,0,0,.55)}
dialog figure{width:auto}
dialog p{margin:.6em 0 0}
)";

// Search, the arrow keys and the large view. Names are read from the page itself at the
// first search, so that a page of many thousand pictures builds nothing more on loading.
constexpr char kScript[] = R"((function () {
'use strict';
var search = document.getElementById('search');
var count = document.getElementById('count');
var main = document.getElementById('pictures');
var sections = main.getElementsByTagName('section');
var view = document.getElementById('large');
var large = document.getElementById('large-image');
var largePng = document.getElementById('large-png');
var largeSvg = document.getElementById('large-svg');
var names = null;
var opener = null;

function grouped(n) { return n.toLocaleString('en-US'); }
function pictures(n) { return grouped(n) + (n === 1 ? ' picture' : ' pictures'); }
function nameOf(figure) {
  var text = figure.lastChild.firstChild;
  return text && text.nodeType === 3 ? text.nodeValue : '';
}
function readNames() {
  names = [];
  for (var s = 0; s < sections.length; s++) {
    var figures = sections[s].getElementsByTagName('figure');
    var list = new Array(figures.length);
    for (var i = 0; i < figures.length; i++) list[i] = nameOf(figures[i]).toLowerCase();
    names.push(list);
  }
}
function filter() {
  var query = search.value.trim().toLowerCase();
  if (!names) readNames();
  var total = 0, matched = 0;
  for (var s = 0; s < sections.length; s++) {
    var figures = sections[s].getElementsByTagName('figure'), list = names[s], any = false;
    for (var i = 0; i < figures.length; i++) {
      var hit = query === '' || list[i].indexOf(query) >= 0;
      if (figures[i].hidden === hit) figures[i].hidden = !hit;
      if (hit) { matched++; any = true; }
    }
    total += figures.length;
    var hide = query !== '' && !any;
    if (sections[s].hidden !== hide) sections[s].hidden = hide;
  }
  count.textContent = query === '' ? pictures(total)
                                   : grouped(matched) + ' of ' + pictures(total) + ' match';
}
function queryOfAddress() {
  var hash = location.hash;
  if (hash.indexOf('#q=') !== 0) return null;
  try { return decodeURIComponent(hash.slice(3).replace(/\+/g, ' ')); }
  catch (e) { return hash.slice(3); }
}
function searchFromAddress() {
  var query = queryOfAddress();
  if (query === null || query === search.value) return;
  search.value = query;
  filter();
}
search.addEventListener('input', function () {
  filter();
  var address = search.value ? '#q=' + encodeURIComponent(search.value)
                             : location.pathname + location.search;
  try { history.replaceState(null, '', address); } catch (e) { /* the page still filters */ }
});
window.addEventListener('hashchange', searchFromAddress);

function isPicture(figure) { return !figure.hidden && figure.firstChild.tagName === 'A'; }
function sectionOf(figure) { return figure.parentNode.parentNode; }
// The next picture shown in reading order, or the one before it; null at either end.
function neighbour(figure, forward) {
  var section = sectionOf(figure);
  var next = forward ? figure.nextElementSibling : figure.previousElementSibling;
  for (;;) {
    for (; next; next = forward ? next.nextElementSibling : next.previousElementSibling) {
      if (isPicture(next)) return next;
    }
    do {
      section = forward ? section.nextElementSibling : section.previousElementSibling;
    } while (section && section.hidden);
    if (!section) return null;
    var grid = section.lastElementChild;
    next = forward ? grid.firstElementChild : grid.lastElementChild;
  }
}
// The picture in the row below or above that stands nearest across.
function rowNeighbour(figure, forward) {
  var box = figure.getBoundingClientRect(), middle = box.left + box.width / 2;
  var best = null, nearest = Infinity, rowTop = null;
  for (var next = neighbour(figure, forward); next; next = neighbour(next, forward)) {
    var place = next.getBoundingClientRect();
    if (rowTop === null) {
      if (Math.abs(place.top - box.top) < 1) continue;
      rowTop = place.top;
    } else if (Math.abs(place.top - rowTop) >= 1) {
      break;
    }
    var across = Math.abs(place.left + place.width / 2 - middle);
    if (across < nearest) { best = next; nearest = across; }
  }
  return best;
}
var moves = {
  ArrowRight: function (f) { return neighbour(f, true); },
  ArrowLeft: function (f) { return neighbour(f, false); },
  ArrowDown: function (f) { return rowNeighbour(f, true); },
  ArrowUp: function (f) { return rowNeighbour(f, false); }
};
main.addEventListener('keydown', function (event) {
  var move = moves[event.key];
  if (!move || event.target.tagName !== 'A') return;
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  event.preventDefault();
  var next = move(event.target.parentNode);
  if (next) next.firstChild.focus();
});

function openLarge(link) {
  var image = link.firstChild, figure = link.parentNode;
  var width = image.getAttribute('width') / 2, height = image.getAttribute('height') / 2;
  var room = Math.min((innerWidth - 80) / width, (innerHeight - 160) / height);
  var scale = Math.max(1, Math.min(8, Math.floor(room)));
  large.src = link.getAttribute('href');
  large.alt = image.alt;
  large.width = width * scale;
  large.height = height * scale;
  document.getElementById('large-name').textContent = image.alt;
  var number = figure.lastChild.lastChild.textContent;
  document.getElementById('large-number').textContent = 'number ' + number;
  var library = sectionOf(figure).getAttribute('data-library');
  document.getElementById('large-library').textContent = library;
  largePng.href = link.getAttribute('href');
  var svg = link.getAttribute('data-svg');
  largeSvg.hidden = !svg;
  if (svg) largeSvg.href = svg; else largeSvg.removeAttribute('href');
  opener = link;
  view.showModal();
}
main.addEventListener('click', function (event) {
  var link = event.target.closest('a');
  if (!link || event.button !== 0) return;
  if (event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
  event.preventDefault();
  openLarge(link);
});
document.getElementById('large-close').addEventListener('click', function () { view.close(); });
view.addEventListener('click', function (event) { if (event.target === view) view.close(); });
view.addEventListener('close', function () {
  if (opener) opener.focus();
  opener = null;
});

count.textContent = pictures(main.getElementsByTagName('figure').length);
if (queryOfAddress() !== null) searchFromAddress(); else if (search.value) filter();
})();
)";

// These are the characters a URL may hold unescaped, and the slash, which stays so that a path
// keeps its parts. Everything else is encoded, among it '%', '#', '?', '&' and quotes, so a
// finished URL needs no HTML escaping.
bool KeptInUrl(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

// Only a count of 1 takes the singular: "0 pictures", "1 picture", "3,000 pictures". The script's
// pictures() words its counts the same way, and the two should stay alike.
std::string Pictures(size_t count) {
    return GroupedCount(count) + (count == 1 ? " picture" : " pictures");
}

// The name a picture goes by where it has none of its own.
std::string ShownName(const CatalogPicture& picture) {
    // This goes into the alt text, which the large view also shows as its heading. The caption
    // keeps the empty name instead, so a search for "picture" does not find a picture just because
    // it has no name.
    return picture.name.empty() ? "picture " + std::to_string(picture.index) : picture.name;
}

// The value is put between the quotes as it is, so the caller must pass text already escaped or a
// URL from UrlOfPath. The leading space lets calls be chained straight after a tag's name.
std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

// The name first, as the script reads it for the search, then the number.
std::string Caption(const CatalogPicture& picture, const std::string& after = "") {
    // The script finds these parts by position: the name is the caption's first child and the
    // number its last. With an empty name the first child is the <br>, which nameOf reads as ''.
    // Anything passed in after becomes the last child in place of the number, so it may be used
    // only for figures without a link, which openLarge never gets.
    return "<figcaption>" + EscapedHtml(picture.name) + "<br><span class=\"n\">" +
           std::to_string(picture.index) + "</span>" + after + "</figcaption>";
}

// The script walks this markup by firstChild and lastChild, so no white space may come between the
// figure, its link, the image and the caption: a text node there would be taken for the element.
std::string Figure(const CatalogLibrary& library, const CatalogPicture& picture) {
    // A picture without a file gets no link. The search still finds and counts it, but the arrow
    // keys pass over it, since isPicture asks for an A as the first child.
    if (picture.file.empty()) {
        return "<figure>" + Caption(picture, " <span class=\"none\">no area</span>") +
               "</figure>\n";
    }
    const std::string url = UrlOfPath(library.folder + "/" + picture.file);
    // A stored picture of 100 by 40 is shown at 200 by 80, or at 200 by 160 when its library's
    // rows are doubled. openLarge halves these attributes to get the unscaled size back, here 100
    // by 80, so its divisor of 2 has to follow kShownScale.
    const uint32_t rows = library.rowsTwice ? 2 : 1;
    std::string link = "<a" + Attribute("href", url);
    // The attribute is left out altogether when there is no drawing; openLarge takes its absence
    // as the sign to hide the SVG link.
    if (!picture.drawing.empty()) {
        link += Attribute("data-svg", UrlOfPath(library.folder + "/" + picture.drawing));
    }
    // The width and height reserve each picture's place before its file is loaded. That matters
    // with lazy loading, because the up and down arrow keys compare the positions of figures whose
    // images may not have arrived yet.
    return "<figure>" + link + "><img" + Attribute("src", url) +
           Attribute("alt", EscapedHtml(ShownName(picture))) +
           Attribute("width", std::to_string(picture.width * kShownScale)) +
           Attribute("height", std::to_string(picture.height * rows * kShownScale)) +
           " loading=\"lazy\" decoding=\"async\"></a>" + Caption(picture) + "</figure>\n";
}

}  // namespace

// Makes text fit for both element content and quoted attribute values. Each character is looked at
// once, so the '&' of an entity just added is not escaped again: A&B <1> becomes A&amp;B
// &lt;1&gt;. Text that is already escaped must not be passed in a second time.
std::string EscapedHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#39;"; break;
            // Bytes above 0x7F pass through unchanged, so a UTF-8 sequence stays whole.
            default: escaped += c;
        }
    }
    return escaped;
}

// Turns a path relative to the page into a relative URL, byte by byte: "My Art/0001.png" becomes
// "./My%20Art/0001.png". A '%' already in a file name is encoded too, as %25, so the path must
// come in unencoded.
std::string UrlOfPath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    for (const char c : path) {
        // Where char is signed, a byte such as 0xE9 would be negative, and the shift below would
        // index before kHex. As an unsigned byte it gives %E9.
        const auto byte = static_cast<unsigned char>(c);
        if (KeptInUrl(byte)) {
            url += c;
            continue;
        }
        url += '%';
        url += kHex[byte >> 4];
        url += kHex[byte & 0x0F];
    }
    // "./" keeps a first part that holds a ':' from reading as a scheme.
    return "./" + url;
}

// The script depends on this nesting: sectionOf climbs two parents from a figure, and neighbour
// takes the section's last element as its grid. The count includes pictures that have no file.
std::string CatalogSection(const CatalogLibrary& library) {
    const std::string file = EscapedHtml(library.file);
    std::string section = "<section" + Attribute("data-library", file) + "><h2>" + file +
                          " <span class=\"count\">" + Pictures(library.pictures.size()) +
                          "</span></h2><div class=\"grid\">\n";
    // The order of the pictures here is the reading order that the arrow keys follow.
    for (const CatalogPicture& picture : library.pictures) section += Figure(library, picture);
    // A library without pictures still gets its heading and an empty grid, which the arrow keys
    // step across; any search hides it, as nothing in it can match.
    return section + "</div></section>\n";
}

// Leaves main open: the sections are to follow directly, then CatalogPageEnd, which closes it. The
// script takes the elements beside a section to be sections as well, so nothing else belongs
// between them.
std::string CatalogPageStart(const std::string& title, const std::string& pictureFolder) {
    const std::string shownTitle = EscapedHtml(title);
    // The folder's attribute stands on the root element, ahead of the title and everything else
    // that varies, so the first match PictureFolderOfPage finds is this one. Escaping turns a
    // quote in the value into an entity, so the next plain quote ends it.
    return "<!DOCTYPE html>\n<html lang=\"en\" " + std::string(kPictureFolderAttribute) +
           EscapedHtml(pictureFolder) +
           "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" + shownTitle + "</title>\n<style>\n" + kStyle +
           "</style>\n</head>\n<body>\n<header>\n<h1>" + shownTitle +
           "</h1>\n<p class=\"search\"><label for=\"search\">Find a picture by name</label> "
           "<input type=\"search\" id=\"search\" autocomplete=\"off\" spellcheck=\"false\"> "
           "<output id=\"count\" for=\"search\" aria-live=\"polite\"></output></p>\n"
           "</header>\n<main id=\"pictures\">\n";
}

// The script comes last because it looks up its elements as soon as it runs, the dialog's among
// them. Its text goes in unescaped and so must not contain a closing script tag.
std::string CatalogPageEnd() {
    return std::string(
               "</main>\n<dialog id=\"large\" aria-labelledby=\"large-name\">\n"
               "<figure><img id=\"large-image\" alt=\"\"><figcaption><strong "
               "id=\"large-name\"></strong>, <span id=\"large-number\"></span>, from <span "
               "id=\"large-library\"></span></figcaption></figure>\n"
               "<p><a id=\"large-png\">PNG file</a> <a id=\"large-svg\" hidden>SVG drawing</a> "
               "<button type=\"button\" id=\"large-close\">Close</button></p>\n"
               "</dialog>\n<script>\n") +
           kScript + "</script>\n</body>\n</html>\n";
}

// Reads back the folder that CatalogPageStart wrote. The result is empty when the attribute or its
// closing quote is missing, as in a page cut short. Entities are not decoded; a plain name such as
// pictures-a comes back as it was given.
std::string PictureFolderOfPage(const std::string& page) {
    const size_t start = page.find(kPictureFolderAttribute);
    if (start == std::string::npos) return {};
    // sizeof counts the terminating null as well, hence the 1 taken off: the attribute's text has
    // 15 characters, so a match at 16 puts the value's start at 31.
    const size_t from = start + sizeof kPictureFolderAttribute - 1;
    const size_t end = page.find('"', from);
    return end == std::string::npos ? std::string() : page.substr(from, end - from);
}
