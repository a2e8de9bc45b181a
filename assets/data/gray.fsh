// Grey look of the hero's memory chapters: the sprite's texture in shades of grey. The pixels are
// premultiplied, and the luma weights sum to 1, so the grey never exceeds the alpha.
precision mediump float;
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
