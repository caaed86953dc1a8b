// The producer bar that ends every printed document, with the style rules it
// brings along (it also keeps the body's last lines clear of the fixed bar).

export const PRODUCER_FOOTER_HTML = '<div id="producerFooter">Producent: Vorlenta | v1.0</div>';

export const PRODUCER_FOOTER_CSS =
  'body{padding-bottom:40px;}' +
  '#producerFooter{position:fixed;left:0;right:0;bottom:0;padding:6px 12px;font-size:12px;' +
  'line-height:1.2;background:rgba(255,255,255,0.92);border-top:1px solid rgba(0,0,0,0.08);' +
  'color:#333;z-index:9999;text-align:center;' +
  '-webkit-backdrop-filter:blur(6px);backdrop-filter:blur(6px);}';
